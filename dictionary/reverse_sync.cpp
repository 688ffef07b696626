#include "dictionary/reverse_sync.h"

#include "dictionary/folding.h"
#include "dictionary/store/dataset.h"
#include "dictionary/word_splitter.h"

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

void writeKeyAndMarks(TableDataset& table) {
    table.edit();
    table.setText(u"zvag", myzip(trimControls(table.text(u"vag"))));
    table.setBool(u"flaq", true);
    table.setInteger(u"cat", 1);
    table.post();
}

} // namespace

QStringList ReverseSync::myspilit(const QString& text) {
    return splitTranslation(text);
}

void ReverseSync::run(TableDataset& posted, TableDataset& opposite) {
    if (Syncing)
        return;
    const QString H = trimControls(posted.text(u"vag"));
    const QString T = trimControls(posted.text(u"tarjome"));
    const qint64 C = posted.integer(u"cat");
    const Bookmark postedEntry = posted.bookmark();

    // This run's own words: a nested run, started by the locate below or by
    // a handler in a pause, splits into lists of its own.
    const QStringList postedWords = myspilit(T);
    for (const QString& W : postedWords) {
        opposite.locate(u"vag", W);
        const QString V = trimControls(opposite.text(u"vag"));
        if (V != W) {
            SyncingScope syncing(Syncing);
            opposite.appendRecord({QVariant(), W, myzip(W), H, false, C});
            // The pump may move the opposite table; the follow-up edit must
            // still reach the entry just appended.
            const Bookmark appended = opposite.bookmark();
            pump();
            opposite.gotoBookmark(appended);
            writeKeyAndMarks(opposite);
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
        opposite.edit();
        opposite.setText(u"tarjome", current + QStringLiteral(" , ") + H);
        opposite.post();
        pump();
    }
    pump();
    posted.gotoBookmark(postedEntry);
    SyncingScope syncing(Syncing);
    writeKeyAndMarks(posted);
}

} // namespace lexora
