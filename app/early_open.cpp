#include "app/early_open.h"

#include <QFileInfo>

namespace lexora::app {

EarlyOpen::EarlyOpen(const QString& database, DictionaryKind first)
    : database_(database), first_(first) {
    // A copy each: the thread shares nothing with the caller.
    const QString path(database.constData(), database.size());
    result_ = std::async(std::launch::async, [path, first]() -> std::unique_ptr<Database> {
        // A first start copies the shipped database here later; that, an
        // Access file and every error are the window's to handle.
        if (!QFileInfo(path).isFile())
            return nullptr;
        try {
            auto db = std::make_unique<Database>();
            db->open(path);
            // Only the rows of the list's first page: at the window's first
            // size a dozen show. Each costs a page read of its own, so a few
            // times that, not more; the whole table is read after the first
            // paint.
            db->firstRowsOf(tableName(first), 32);
            return db;
        } catch (...) {
            return nullptr;
        }
    });
}

EarlyOpen::~EarlyOpen() {
    if (result_.valid())
        result_.wait();
}

std::unique_ptr<Database> EarlyOpen::take(const QString& database, DictionaryKind first) {
    if (!result_.valid())
        return nullptr;
    std::unique_ptr<Database> db = result_.get();
    if (database != database_ || first != first_)
        return nullptr;
    return db;
}

} // namespace lexora::app
