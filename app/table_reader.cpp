/*
 * Loads the tables one after another on a worker thread and posts each result to the event loop of
 * `context`, which must outlive that thread.
 */
#include "app/table_reader.h"

#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/table_set.h"

#include <QMetaObject>
#include <QObject>

namespace lexora::app {

TableReader::TableReader(QObject* context, const QString& database,
                         std::vector<DictionaryKind> kinds, Ready ready) {
    // Copies: the thread shares nothing with the caller but the flag.
    const QString path(database.constData(), database.size());
    thread_ = std::thread([this, context, path, kinds = std::move(kinds), ready] {
        Database db;
        TableSet tables(db);
        bool open = true;
        try {
            schema::open(db, path);
        } catch (...) {
            // The loop still runs, so each kind is reported, with a null pointer.
            open = false;
        }
        for (const DictionaryKind kind : kinds) {
            if (stop_)
                return;
            // Shared, so that the lambda below, whose captures are const, can still move the rows
            // out.
            auto rows = std::make_shared<std::unique_ptr<RowStore>>();
            if (open) {
                try {
                    const QString name = tableName(kind);
                    tables.table(name);
                    *rows = tables.releaseTable(name);
                } catch (...) {
                    // Left to the window, which reads it again and reports.
                }
            }
            // May run after the reader is gone, so it captures nothing of `this`.
            QMetaObject::invokeMethod(
                context, [ready, kind, rows] { ready(kind, std::move(*rows)); },
                Qt::QueuedConnection);
        }
    });
}

TableReader::~TableReader() {
    // Set before joining, or the wait would last through all remaining tables.
    stop_ = true;
    thread_.join();
}

} // namespace lexora::app
