#include "dictionary/reverse_sync.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/translate.h"
#include "dictionary/word_splitter.h"

#include <QScopeGuard>

#include <algorithm>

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

// The marks every entry the synchronisation writes ends with. The key is the
// post's to write: every post stores the folded headword.
const EntryChange kMarks{.flaq = true, .cat = 1};

// A write of the synchronisation that the store refused leaves no edit
// behind (the typed writes see to that): a pending change of its own would
// be posted again by the next move, and refused again, on every later
// synchronisation of the pair.
template <typename Write> void ownWrite(bool& running, Write&& write) {
    SyncingScope own(running);
    write();
}

// An entry of the opposite table as the plan sees it after a look-up.
struct Seen {
    std::optional<qint64> id; // a stored entry
    int addedBy = -1;         // or the step that adds it
    QString vag;
    QString tarjome;
};

// The plan's steps for some words, from the opposite table as it stands and
// its current entry. Steps are numbered from `first`, for the entries the
// plan adds.
std::vector<SyncStep> planWords(const PostedEntry& posted, const QStringList& words,
                                const Dataset& opposite, int first) {
    const QString& H = posted.headword;
    std::optional<Seen> current;
    const auto stored = [&](int pos) {
        return Seen{opposite.idAt(pos), -1, opposite.textAt(pos, Column::Vag),
                    opposite.textAt(pos, Column::Tarjome)};
    };
    if (opposite.active() && opposite.currentPos() >= 0)
        current = stored(opposite.currentPos());
    // What the plan's own earlier steps leave in the table.
    std::vector<Seen> added;
    std::vector<std::pair<qint64, QString>> extended;
    const auto addedEntry = [&](int by) -> Seen& {
        return *std::find_if(added.begin(), added.end(),
                             [by](const Seen& a) { return a.addedBy == by; });
    };
    const auto translationOf = [&](const Seen& e) {
        if (e.addedBy >= 0)
            return addedEntry(e.addedBy).tarjome;
        for (auto it = extended.rbegin(); it != extended.rend(); ++it)
            if (it->first == *e.id)
                return it->second;
        return e.tarjome;
    };

    std::vector<SyncStep> steps;
    for (const QString& W : words) {
        // The first entry in headword order that begins with the word, among
        // the stored ones and those the plan adds; a stored one first on equal
        // headwords, since the database gives an added entry a higher id.
        std::optional<Seen> found;
        const int pos = opposite.locatePos(Column::Vag, W);
        if (pos >= 0)
            found = stored(pos);
        for (const Seen& a : added) {
            const bool begins = W.isEmpty() ? a.vag.isEmpty() : a.vag.startsWith(W);
            if (begins && (!found || compareCodePoints(a.vag, found->vag) < 0))
                found = a;
        }
        if (found)
            current = found;

        SyncStep step{.word = W};
        if (current) {
            step.entry = current->id;
            step.addedBy = current->addedBy;
        }
        const QString V = current ? trimControls(current->vag) : QString();
        if (V != W) {
            step.write = SyncStep::Write::AddEntry;
            step.text = H;
            step.cat = posted.cat;
            const int index = first + int(steps.size());
            added.push_back(Seen{std::nullopt, index, W, H});
            current = added.back();
        } else {
            const QString T = trimControls(translationOf(*current));
            // The headword is named already when it is one of the words or
            // one of the whole segments: a headword the splitter would change
            // (a full stop, a Latin letter, over 99 letters) is still found,
            // and a second post never appends it again. An empty headword is
            // never appended.
            if (!H.isEmpty() && !splitTranslation(T).contains(H) &&
                !translationSegments(T).contains(H)) {
                step.write = SyncStep::Write::ExtendEntry;
                step.text = T + QStringLiteral(" , ") + H;
                if (current->addedBy >= 0)
                    addedEntry(current->addedBy).tarjome = step.text;
                else
                    extended.emplace_back(*current->id, step.text);
            }
        }
        steps.push_back(std::move(step));
    }
    steps.push_back(SyncStep{.write = SyncStep::Write::MarkPosted});
    return steps;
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

std::vector<SyncStep> planSync(const PostedEntry& posted, const Dataset& opposite) {
    return planWords(posted, splitTranslation(posted.translation), opposite, 0);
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
    const PostedEntry entry{trimControls(posted.text(u"vag")),
                            trimControls(posted.text(u"tarjome")), posted.integer(u"cat")};
    // This run's own plan: a nested run, started by a look-up below or by a
    // handler in a pause, plans and applies its own.
    apply(planSync(entry, opposite), entry, posted, opposite);
    // Posts saved during this run's pauses, in the same save.
    runWaiting();
}

void ReverseSync::apply(std::vector<SyncStep> steps, const PostedEntry& entry, TableDataset& posted,
                        TableDataset& opposite) {
    const QString& H = entry.headword;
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

    // The opposite table as the plan knows it: its generation then, moved on
    // by each of this run's own writes, and the ids of the entries the plan
    // has added so far, by step.
    uint64_t known = opposite.generation();
    std::vector<std::optional<qint64>> addedIds(steps.size());
    const auto writeOpposite = [&](auto&& write) {
        const bool unchanged = opposite.generation() == known;
        ownWrite(ownWriteRunning_, write);
        if (unchanged)
            known = opposite.generation();
    };
    const auto currentId = [&]() -> std::optional<qint64> {
        const int pos = opposite.currentPos();
        return pos >= 0 ? std::optional<qint64>(opposite.idAt(pos)) : std::nullopt;
    };

    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].write == SyncStep::Write::MarkPosted)
            break;
        // The look-up posts a pending edit of the opposite table first; that
        // post reports its own failures.
        opposite.locate(u"vag", steps[i].word);
        const std::optional<qint64> expected =
            steps[i].addedBy >= 0 ? addedIds[size_t(steps[i].addedBy)] : steps[i].entry;
        if (opposite.generation() != known || currentId() != expected) {
            QStringList rest;
            for (size_t j = i; j < steps.size(); ++j)
                if (steps[j].write != SyncStep::Write::MarkPosted)
                    rest << steps[j].word;
            std::vector<SyncStep> again = planWords(entry, rest, opposite, int(i));
            steps.resize(i);
            steps.insert(steps.end(), again.begin(), again.end());
            addedIds.resize(steps.size());
            known = opposite.generation();
        }
        const SyncStep step = steps[i];
        if (step.write == SyncStep::Write::AddEntry) {
            SyncingScope syncing(Syncing);
            try {
                writeOpposite([&] {
                    opposite.insertEntry(Row::entry(step.word, step.text, false, step.cat));
                });
                addedIds[i] = currentId();
                // The pause may move the opposite table; the follow-up edit
                // must still reach the entry just added.
                const Bookmark appended = opposite.bookmark();
                pause();
                opposite.gotoBookmark(appended);
                writeOpposite([&] { opposite.updateCurrent(kMarks); });
            } catch (const Error& e) {
                throw failed(step.word, e);
            }
        } else if (step.write == SyncStep::Write::ExtendEntry) {
            SyncingScope syncing(Syncing);
            try {
                writeOpposite([&] { opposite.updateCurrent({.tarjome = step.text}); });
            } catch (const Error& e) {
                throw failed(step.word, e);
            }
            pause();
        }
    }

    pause();
    posted.gotoBookmark(postedEntry);
    SyncingScope syncing(Syncing);
    try {
        ownWrite(ownWriteRunning_, [&] { posted.updateCurrent(kMarks); });
    } catch (const Error& e) {
        throw Error(lexora::tr("The entry %1 was saved in %2 and %3 was kept in step with "
                               "it, but its marks could not be written (%4).")
                        .arg(quoted(H), posted.table(), opposite.table(), e.message()),
                    e.engineCode(),
                    lexora::tr("The entry %1 was not saved in %2, nor %3 kept in step with "
                               "it: its marks could not be written (%4).")
                        .arg(quoted(H), posted.table(), opposite.table(), e.messageIfRolledBack()));
    }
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
