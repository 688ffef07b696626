#pragma once

#include "dictionary/store/dataset.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace lexora {

class DictionaryStore;
class TableDataset;

// Keeps ar2fa and fa2ar growing together. After an entry of one is posted,
// every word of its translation becomes, or already is, a headword of the
// other whose translation names the posted headword; last, the posted entry's
// key and marks are rewritten.
//
// Between its writes it runs the application's message pump, so other
// handlers - even another post - may run nested inside it. Syncing is set
// around each of its own writes so that their after-post events return at
// once. A post made while it is set by anyone else (the user saving during
// the pause that follows an append) is queued and synchronised once the
// running synchronisation ends, in the same save. A post made while it is
// clear (a locate completing a pending edit of the opposite table, or a
// handler during the last pause) runs a whole synchronisation of its own, so
// each run keeps the words it walks to itself: a nested run never changes
// what an outer run writes.
class ReverseSync {
public:
    explicit ReverseSync(std::function<void()> pump = {}) : pump_(std::move(pump)) {}

    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }

    // Makes this synchronisation the after-post handler of both bilingual
    // tables (ADOTable2AfterPost and ADOTable3AfterPost): the one way the
    // window, lexora-cli, the import and the tests bind it.
    void attach(TableDataset& ar2fa, TableDataset& fa2ar);
    // The same for a store's two bilingual tables.
    void attach(DictionaryStore& store);
    void detach(TableDataset& ar2fa, TableDataset& fa2ar);

    // The after-post work for a post to `posted`, written into `opposite`.
    void run(TableDataset& posted, TableDataset& opposite);

    // A translation's words, as the synchronisation walks them.
    static QStringList myspilit(const QString& text);

    bool Syncing = false;

private:
    // A post that arrived while Syncing was set for a pause.
    struct Waiting {
        TableDataset* posted;
        TableDataset* opposite;
        Bookmark entry;
    };
    void runWaiting();
    void pump() {
        if (pump_)
            pump_();
    }
    std::function<void()> pump_;
    // Set only while one of this synchronisation's own writes runs, not in
    // the pauses: its after-post events are the ones to ignore.
    bool ownWriteRunning_ = false;
    // Runs under way, nested ones included.
    int running_ = 0;
    std::deque<Waiting> waiting_;
};

} // namespace lexora
