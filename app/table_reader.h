#pragma once

#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/row_store.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QObject;

namespace lexora::app {

// Reads dictionaries the window has not opened yet on a thread and a
// connection of its own, so that opening them after the first paint never
// holds up the user's input. Each table goes to `ready` on the thread of
// `context` as soon as it is read, in the order given; a table that could not
// be read goes there as nullptr, and the window then opens it itself and says
// what is wrong. Destroying the reader stops it after the table it is reading.
class TableReader {
public:
    using Ready = std::function<void(DictionaryKind, std::unique_ptr<RowStore>)>;

    TableReader(QObject* context, const QString& database, std::vector<DictionaryKind> kinds,
                Ready ready);
    ~TableReader();
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace lexora::app
