#pragma once

#include <QString>
#include <QStringList>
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
// once; a post made while it is set is not synchronised. A post made while it
// is clear (a locate completing a pending edit of the opposite table, or a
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
    void pump() {
        if (pump_)
            pump_();
    }
    std::function<void()> pump_;
};

} // namespace lexora
