#pragma once

#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"

#include <QString>
#include <future>
#include <memory>

namespace lexora::app {

// The window's database opened, and the first rows of the dictionary it
// shows first read, on a thread of its own while Qt and the window are being
// set up, so the first row is painted sooner. The window reads the whole
// table after that paint (see Database::firstRowsOf).
//
// Nothing the user sees depends on it: when it fails, or the window turns
// out to open another file or show another dictionary first, it is left
// unused and the window opens the file as usual, reporting what it finds.
// Until take() the thread alone touches the connection; take() waits for it.
class EarlyOpen {
public:
    EarlyOpen(const QString& database, DictionaryKind first);
    ~EarlyOpen();
    EarlyOpen(const EarlyOpen&) = delete;
    EarlyOpen& operator=(const EarlyOpen&) = delete;

    // Waits for the thread, then hands over the open connection with the
    // first rows read, if it was opened from `database` for `first`; nullptr
    // otherwise. Only the first call can return one.
    std::unique_ptr<Database> take(const QString& database, DictionaryKind first);

private:
    QString database_;
    DictionaryKind first_;
    std::future<std::unique_ptr<Database>> result_;
};

} // namespace lexora::app
