#pragma once

#include "dictionary/store/dataset.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace lexora {

class DictionaryStore;
class TableDataset;

// A posted entry as the synchronisation reads it: headword and translation
// trimmed, and its category.
struct PostedEntry {
    QString headword;
    QString translation;
    qint64 cat = 0;
};

// One write of a synchronisation, or one word that needs none. Every word of
// the posted translation has a step, in order, since each is looked up in
// the opposite table (which moves its cursor) even when nothing is written;
// the posted entry's marks come last.
struct SyncStep {
    enum class Write {
        // The entry the word finds names the posted headword already.
        Nothing,
        // A new opposite entry: headword `word`, translation `text` (the
        // posted headword), category `cat`; then its marks (flaq, cat 1).
        AddEntry,
        // The found entry's translation becomes `text`: its own trimmed
        // text, " , " and the posted headword.
        ExtendEntry,
        // The posted entry's marks (flaq, cat 1). Always the last step.
        MarkPosted,
    };
    Write write = Write::Nothing;
    QString word{};
    QString text{};
    qint64 cat = 0;
    // The opposite entry current once the word is looked up: the one a
    // Nothing or an ExtendEntry step stands on. A stored entry by id, or one
    // that an earlier AddEntry step of the plan adds (its index); neither
    // when the table has no current entry.
    std::optional<qint64> entry{};
    int addedBy = -1;

    friend bool operator==(const SyncStep&, const SyncStep&) = default;
};

// What a synchronisation of the posted entry writes, worked out from the
// opposite table as it stands - its rows and its current entry - without
// changing either. A word is looked up as a locate by headword would: the
// first entry in headword order that begins with it, else the current entry
// stays; the word counts as a headword when that entry's trimmed headword is
// the word. The plan's own writes are taken into account, so a word named
// twice finds the entry its first step added or extended.
std::vector<SyncStep> planSync(const PostedEntry& posted, const Dataset& opposite);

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

    // The after-post work for a post to `posted`, written into `opposite`:
    // its plan (planSync), applied.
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
    // Performs the plan's writes in the running save. When the opposite table
    // changed by another hand, or its cursor moved, in a pause or in a
    // look-up (which posts a pending edit), the rest of the plan is worked
    // out again from the table as it now stands.
    void apply(std::vector<SyncStep> steps, const PostedEntry& entry, TableDataset& posted,
               TableDataset& opposite);
    // The pause between writes: the application's message pump, in which
    // other handlers run - even another post. The one place it runs.
    void pause() {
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
