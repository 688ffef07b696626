#include "dictionary/reverse_sync.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/translate.h"
#include "dictionary/word_splitter.h"

#include <QScopeGuard>

namespace lexora {

namespace {

// Sets the flag for one write and clears it however the write ends.
class SyncingScope {
public:
    explicit SyncingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~SyncingScope() { flag_ = false; }
    SyncingScope(const SyncingScope&) = delete;
    SyncingScope& operator=(const SyncingScope&) = delete;

private:
    bool& flag_;
};

// The posted entry's or an appended entry's marks. The key is the post's to
// write: every post stores the folded headword.
void writeMarks(TableDataset& table) {
    table.edit();
    table.setBool(u"flaq", true);
    table.setInteger(u"cat", 1);
    table.post();
}

// A write of the synchronisation that the store refused leaves no edit
// behind: a pending change of its own would be posted again by the next
// move, and refused again, on every later synchronisation of the pair.
template <typename Write> void ownWrite(bool& running, TableDataset& table, Write&& write) {
    SyncingScope own(running);
    try {
        write();
    } catch (...) {
        if (table.active() && table.state() != Dataset::State::Browse)
            table.cancel();
        throw;
    }
}

QString quoted(const QString& s) {
    return u'\u201C' + s + u'\u201D';
}

} // namespace

QStringList ReverseSync::myspilit(const QString& text) {
    return splitTranslation(text);
}

void ReverseSync::attach(TableDataset& ar2fa, TableDataset& fa2ar) {
    ar2fa.onAfterPost = [this, &ar2fa, &fa2ar](Dataset&) { run(ar2fa, fa2ar); };
    fa2ar.onAfterPost = [this, &ar2fa, &fa2ar](Dataset&) { run(fa2ar, ar2fa); };
}

void ReverseSync::attach(DictionaryStore& store) {
    attach(store.table(DictionaryKind::ar2fa), store.table(DictionaryKind::fa2ar));
}

void ReverseSync::detach(TableDataset& ar2fa, TableDataset& fa2ar) {
    ar2fa.onAfterPost = nullptr;
    fa2ar.onAfterPost = nullptr;
    waiting_.clear();
}

void ReverseSync::run(TableDataset& posted, TableDataset& opposite) {
    if (Syncing) {
        // Not one of our own writes: somebody saved during a pause.
        if (running_ > 0 && !ownWriteRunning_)
            waiting_.push_back({&posted, &opposite, posted.bookmark()});
        return;
    }
    ++running_;
    const auto ended = qScopeGuard([this] { --running_; });
    const QString H = trimControls(posted.text(u"vag"));
    const QString T = trimControls(posted.text(u"tarjome"));
    const qint64 C = posted.integer(u"cat");
    const Bookmark postedEntry = posted.bookmark();

    // What the user's post left in the file, and where the synchronisation
    // stopped, for a message that says truthfully what was saved - or, when
    // the save is rolled back after all, that none of it was.
    const auto failed = [&](const QString& word, const Error& e) -> Error {
        return Error(
            lexora::tr("The entry %1 was saved in %2, but %3 could not be kept in "
                       "step with it: the entry %4 was refused (%5). Words before it "
                       "were carried over; it and the words after it were not.")
                .arg(quoted(H), posted.table(), opposite.table(), quoted(word), e.message()),
            e.engineCode(),
            lexora::tr("The entry %1 was not saved in %2: %3 could not be kept in step with "
                       "it, as the entry %4 was refused (%5).")
                .arg(quoted(H), posted.table(), opposite.table(), quoted(word),
                     e.messageIfRolledBack()));
    };

    // This run's own words: a nested run, started by the locate below or by
    // a handler in a pause, splits into lists of its own.
    const QStringList postedWords = myspilit(T);
    for (const QString& W : postedWords) {
        // The locate posts a pending edit of the opposite table first; that
        // post reports its own failures.
        opposite.locate(u"vag", W);
        const QString V = trimControls(opposite.text(u"vag"));
        if (V != W) {
            SyncingScope syncing(Syncing);
            try {
                // The key column is left to the post, which folds the headword.
                ownWrite(ownWriteRunning_, opposite, [&] {
                    opposite.appendRecord({QVariant(), W, QVariant(), H, false, C});
                });
                // The pump may move the opposite table; the follow-up edit must
                // still reach the entry just appended.
                const Bookmark appended = opposite.bookmark();
                pump();
                opposite.gotoBookmark(appended);
                ownWrite(ownWriteRunning_, opposite, [&] { writeMarks(opposite); });
            } catch (const Error& e) {
                throw failed(W, e);
            }
            continue;
        }
        const QString current = trimControls(opposite.text(u"tarjome"));
        const QStringList reverseWords = myspilit(current);
        // The headword is named already when it is one of the words or one of
        // the whole segments: a headword the splitter would change (a full
        // stop, a Latin letter, over 99 letters) is still found, and a second
        // post never appends it again. An empty headword is never appended.
        if (H.isEmpty() || reverseWords.contains(H) || translationSegments(current).contains(H))
            continue;
        SyncingScope syncing(Syncing);
        try {
            ownWrite(ownWriteRunning_, opposite, [&] {
                opposite.edit();
                opposite.setText(u"tarjome", current + QStringLiteral(" , ") + H);
                opposite.post();
            });
        } catch (const Error& e) {
            throw failed(W, e);
        }
        pump();
    }
    pump();
    posted.gotoBookmark(postedEntry);
    {
        SyncingScope syncing(Syncing);
        try {
            ownWrite(ownWriteRunning_, posted, [&] { writeMarks(posted); });
        } catch (const Error& e) {
            throw Error(
                lexora::tr("The entry %1 was saved in %2 and %3 was kept in step with "
                           "it, but its marks could not be written (%4).")
                    .arg(quoted(H), posted.table(), opposite.table(), e.message()),
                e.engineCode(),
                lexora::tr("The entry %1 was not saved in %2, nor %3 kept in step with "
                           "it: its marks could not be written (%4).")
                    .arg(quoted(H), posted.table(), opposite.table(), e.messageIfRolledBack()));
        }
    }
    // Posts saved during this run's pauses, in the same save.
    runWaiting();
}

void ReverseSync::runWaiting() {
    while (!waiting_.empty() && !Syncing) {
        const Waiting w = waiting_.front();
        waiting_.pop_front();
        // An entry deleted since it was posted has nothing left to carry over.
        if (!w.posted->active() || !w.entry.valid() || w.posted->state() != Dataset::State::Browse)
            continue;
        try {
            w.posted->gotoBookmark(w.entry);
        } catch (const Error&) {
            continue;
        }
        run(*w.posted, *w.opposite);
    }
}

} // namespace lexora
