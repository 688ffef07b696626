/*
 * Brings dictionary entries from a source into one table of the database. openSource wraps a file
 * in the reader for its format, which hands out one entry per next() call; importFrom then picks
 * one of two writing loops, a batch for a single table or posts through a store that keep both
 * bilingual tables in step. Both loops read through a Run, which counts the scripts of the
 * headwords, reports progress and words the errors. The end has a fixed order: Run::end judges the
 * headwords once the source is exhausted, and only then does the loop commit.
 */
#include "dictionary/import/entry_source.h"

#include "dictionary/import/dsl_source.h"
#include "dictionary/import/line_reader.h"
#include "dictionary/import/openiti_source.h"
#include "dictionary/import/stardict_reader.h"
#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/row.h"
#include "dictionary/store/schema.h"

#include <QFile>
#include <QFileInfo>

namespace lexora::import {

namespace {

// The plain-text form lexora-cli writes, read a line at a time with
// parseEntries' rules.
class TsvSource final : public EntrySource {
public:
    TsvSource(const QString& path, const SourceOptions& options)
        : reader_(path), options_(options) {}

    // The loop goes round again only past a header. line_ counts that line too, so the numbers in
    // messages are those of the file.
    bool next(TextEntry& out) override {
        QByteArrayView raw;
        for (;;) {
            if (!reader_.next(raw))
                return false;
            ++line_;
            // Removed before the parsing so that the byte order mark cannot end up in the first
            // headword.
            if (line_ == 1 && raw.startsWith("\xEF\xBB\xBF"))
                raw = raw.sliced(3);
            // A CR that ends a line is the line end of a CRLF file; a CR
            // inside a field is always written as \r.
            if (raw.endsWith('\r'))
                raw.chop(1);
            if (line_ == 1 && options_.header)
                continue;
            try {
                out = parseEntryLineBytes(raw, line_);
            } catch (const Error& e) {
                // The parser is given only the bytes and the line number, so the path is put in
                // front here; Run::next later adds that nothing was imported.
                throw Error(reader_.path() + QStringLiteral(", ") + e.message());
            }
            // A real entry can look like a header: a first line of "kitab" and "book" is refused
            // unless force is set. All three texts enter by one arg call, so a %1 inside a field
            // stays as it is.
            if (line_ == 1 && !options_.force && looksLikeColumnNames(out))
                throw Error(
                    QStringLiteral("%1, line 1: \u201C%2\u201D and \u201C%3\u201D look like "
                                   "the names of the columns, not an entry (--header "
                                   "skips the first line; --force imports it as an "
                                   "entry)")
                        .arg(reader_.path(), out.headword, out.translation));
            return true;
        }
    }
    qint64 done() const override { return reader_.offset(); }
    qint64 total() const override { return reader_.size(); }
    QString fileName() const override { return reader_.path(); }

private:
    // Both fields words of Latin letters, perhaps joined by blanks, hyphens
    // or underscores ("headword", "persian_glosses"): what a header says.
    // Single letters ("a", "b") are too short to tell.
    static bool looksLikeColumnNames(const TextEntry& e) {
        const auto name = [](const QString& field) {
            // "persian_glosses" passes with 14 letters; "word2" fails at the digit, and an empty
            // field fails for having no letters.
            qsizetype letters = 0;
            for (QChar c : field) {
                const char16_t u = c.unicode();
                if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
                    ++letters;
                else if (u != u'_' && u != u'-' && u != u' ')
                    return false;
            }
            return letters >= 2;
        };
        return name(e.headword) && name(e.translation);
    }

    LineReader reader_;
    SourceOptions options_;
    qint64 line_ = 0;
};

// Entries already in memory, for importEntries.
class VectorSource final : public EntrySource {
public:
    explicit VectorSource(const std::vector<TextEntry>& entries) : entries_(entries) {}
    bool next(TextEntry& out) override {
        if (at_ >= entries_.size())
            return false;
        out = entries_[at_++];
        return true;
    }
    qint64 done() const override { return qint64(at_); }
    qint64 total() const override { return qint64(entries_.size()); }

private:
    // A reference, not a copy: the caller's vector has to outlive the source and stay unchanged
    // while it is read.
    const std::vector<TextEntry>& entries_;
    size_t at_ = 0;
};

// Tests ranges, not letters, so vowel signs and digits within them count as well. The last range
// stops at FEFC, which keeps out FEFF, the byte order mark.
bool isArabicScript(char16_t u) {
    return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
           (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFC);
}

// Farsi yeh and keheh resemble the Arabic yeh and kaf of isArabicOnly but have code points of
// their own, so a word is classed by how it was typed, not by how it looks.
bool isPersianOnly(char16_t u) {
    switch (u) {
    case 0x067E: // peh
    case 0x0686: // tcheh
    case 0x0698: // jeh
    case 0x06AF: // gaf
    case 0x06CC: // Farsi yeh
    case 0x06A9: // keheh
        return true;
    default:
        return false;
    }
}

bool isArabicOnly(char16_t u) {
    switch (u) {
    case 0x0629: // teh marbuta
    case 0x064A: // yeh
    case 0x0643: // kaf
    case 0x0649: // alef maksura
        return true;
    default:
        return false;
    }
}

// Reports often enough for a smooth bar, seldom enough to cost nothing.
constexpr qint64 kProgressStep = 1024;
// The progress call is also where a cancel is noticed, so at most 64 entries are posted before one
// takes effect.
constexpr qint64 kSyncedProgressStep = 64;

const QString& nothingImported() {
    static const QString text = QStringLiteral("; nothing was imported.");
    return text;
}

// The reading and the writing of one import, with the messages that name
// the file and the place.
class Run {
public:
    // Only references to the source and the callback are kept, so both have to outlive the Run.
    Run(EntrySource& source, const QString& table, const ProgressFn& progress)
        : source_(source), table_(table), progress_(progress) {}

    // Counts the headword's scripts on the way through, so that end() can judge them all. A
    // failure of the source is thrown again with its engine code kept.
    bool next(TextEntry& e) {
        try {
            if (!source_.next(e))
                return false;
        } catch (const Error& err) {
            throw Error(finished(err.message()), err.engineCode());
        }
        scripts.count(e.headword);
        ++read_;
        return true;
    }

    void progress(qint64 step) {
        if (read_ % step == 0)
            report();
    }
    // The callback is also the way to cancel: when it returns false, the throw leaves the
    // importing loop before its commit.
    void report() {
        if (progress_ && !progress_(Progress{table_, source_.done(), source_.total()}))
            throw Error(QStringLiteral("The import was cancelled; nothing was written."));
    }
    // Has to run after the last entry and before the commit: the share of Persian headwords is
    // known only then, and a refusal must still be able to stop the writing.
    void end(bool force) {
        // A source of unknown size, such as a pipe, has a total of 0; what it has read stands in,
        // so the bar still ends full.
        const qint64 total = source_.total() > 0 ? source_.total() : source_.done();
        if (progress_ && !progress_(Progress{table_, total, total}))
            throw Error(QStringLiteral("The import was cancelled; nothing was written."));
        if (force)
            return;
        const QString why = languageMismatch(table_, scripts);
        if (!why.isEmpty()) {
            const QString file = source_.fileName();
            throw Error(file.isEmpty() ? why + nothingImported()
                                       : file + QStringLiteral(": ") + why + nothingImported());
        }
    }

    // An entry the database refused.
    Error refused(const TextEntry& e, QString why, int engineCode) const {
        if (why.endsWith(u'.'))
            why.chop(1);
        const QString file = source_.fileName();
        const QString place = source_.place(e.line);
        return Error((file.isEmpty() ? place : file + QStringLiteral(", ") + place) +
                         QStringLiteral(": ") + why + nothingImported(),
                     engineCode);
    }

    HeadwordScripts scripts;

private:
    static QString finished(QString message) {
        if (message.endsWith(u'.'))
            message.chop(1);
        return message + nothingImported();
    }

    EntrySource& source_;
    QString table_;
    const ProgressFn& progress_;
    qint64 read_ = 0;
};

ImportSummary importPlain(const QString& databasePath, const QString& table, EntrySource& source,
                          const ImportOptions& options, const ProgressFn& progress) {
    EntryBatch batch(databasePath, table, options.replace);
    Run run(source, table, progress);
    ImportSummary summary;
    TextEntry e;
    while (run.next(e)) {
        try {
            // A true from addOrMerge is counted here as merged. New entries are not counted in
            // this loop; their number comes from the batch afterwards.
            if (options.merge && batch.addOrMerge(e.headword, e.translation))
                ++summary.merged;
            else if (!options.merge)
                batch.add(e.headword, e.translation);
        } catch (const Error& err) {
            throw run.refused(e, err.message(), err.engineCode());
        }
        run.progress(kProgressStep);
    }
    run.end(options.force);
    batch.commit();
    summary.added = batch.added();
    summary.latinHeadwords = run.scripts.latinOnly;
    return summary;
}

// Posts each entry as the window does, so the after-post synchronisation
// runs exactly as it would there. Its writes join the one transaction: the
// store posts in autocommit mode, and a statement run while a transaction is
// open on the connection becomes part of it. After a failure the rollback
// empties the file of this import, and the store with its rows in memory is
// thrown away with it, so memory and file never disagree.
ImportSummary importSynced(const QString& databasePath, const QString& table, EntrySource& source,
                           const ImportOptions& options, const ProgressFn& progress) {
    DictionaryStore store;
    Database& db = store.database();
    schema::open(db, databasePath);
    // Declared after the store, so on an early exit it is destroyed first, while the connection it
    // works on still exists.
    Transaction tx(db);
    if (options.replace)
        schema::emptyTable(db, table);
    // Opened after the emptying so that their rows are the ones in the file.
    store.table(DictionaryKind::ar2fa).open();
    store.table(DictionaryKind::fa2ar).open();
    ReverseSync sync;
    // Attached before the loop so that the very first post is already synchronised.
    sync.attach(store);
    // The dereference relies on importFrom having let only the bilingual tables through.
    TableDataset& dataset = store.table(*kindOfTable(table));
    Run run(source, table, progress);
    ImportSummary summary;
    TextEntry e;
    while (run.next(e)) {
        try {
            const QString key = storedKey(e.headword);
            // Finding a row is not enough: its zvag also has to equal the key exactly, or the
            // entry is inserted as a new row. The texts read and the update below concern the row
            // located here.
            if (options.merge && dataset.locate(u"zvag", key) && dataset.text(u"zvag") == key) {
                const QString current = dataset.text(u"tarjome");
                const QString merged = mergedTranslation(current, e.translation);
                // A translation that adds nothing is not written, which spares a post and its
                // synchronisation; the entry still counts as merged.
                if (merged != current)
                    dataset.updateCurrent({.tarjome = merged});
                ++summary.merged;
            } else {
                dataset.insertEntry(Row::entry(e.headword, e.translation));
                ++summary.added;
            }
        } catch (const Error& err) {
            // All or nothing: the failure is told as of a save rolled back.
            throw run.refused(e, err.messageIfRolledBack(), err.engineCode());
        }
        run.progress(kSyncedProgressStep);
    }
    run.end(options.force);
    tx.commit();
    summary.latinHeadwords = run.scripts.latinOnly;
    return summary;
}

} // namespace

void HeadwordScripts::count(QStringView headword) {
    bool arabic = false, persian = false, arabicLetter = false, letter = false, latin = true;
    for (QChar c : headword) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
                letter = true;
            // ASCII digits, blanks and punctuation decide nothing: they neither make a headword
            // Latin nor stop it from being so.
            continue;
        }
        if (isArabicScript(u)) {
            arabic = true;
            persian = persian || isPersianOnly(u);
            arabicLetter = arabicLetter || isArabicOnly(u);
            latin = false;
            continue;
        }
        // Letters beyond ASCII go by their script: an accented Latin letter keeps the headword
        // Latin, a Cyrillic one does not.
        if (c.isLetter()) {
            letter = true;
            if (c.script() != QChar::Script_Latin)
                latin = false;
        }
    }
    // Each flag adds 0 or 1, so a headword counts once however many such letters it has. One
    // headword can raise both persianOnly and arabicOnly; one made of ASCII digits raises no
    // count.
    arabicScript += arabic;
    persianOnly += persian;
    arabicOnly += arabicLetter;
    latinOnly += letter && latin;
}

// For ar2fa more than half is needed: 6 of 10 give 12 > 10 and are refused, 5 of 10 give 10 and
// pass. For fa2ar a single headword with a Persian-only letter lets the import through. With no
// headword in Arabic script both tests are false.
QString languageMismatch(const QString& dictionary, const HeadwordScripts& s) {
    if (dictionary == QLatin1String("ar2fa") && s.persianOnly * 2 > s.arabicScript)
        return QStringLiteral("most headwords (%1 of %2) carry letters only Persian uses "
                              "(\u067E \u0686 \u0698 \u06AF \u06CC \u06A9), so they look "
                              "Persian, and the headwords of ar2fa are Arabic")
            .arg(s.persianOnly)
            .arg(s.arabicScript);
    if (dictionary == QLatin1String("fa2ar") && s.persianOnly == 0 && s.arabicOnly > 0)
        return QStringLiteral("no headword carries a letter only Persian uses (\u067E \u0686 "
                              "\u0698 \u06AF \u06CC \u06A9) and %1 carry letters Persian does not "
                              "use (\u0629 \u064A \u0643 \u0649), so they look Arabic, and the "
                              "headwords of fa2ar are Persian")
            .arg(s.arabicOnly);
    return {};
}

std::optional<Format> detectFormat(const QString& path) {
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(u".ifo"))
        return Format::StarDict;
    if (name.endsWith(u".dsl") || name.endsWith(u".dsl.dz"))
        return Format::Dsl;
    // Tested before .txt, and anywhere in the name, so book.openiti.txt is recognised without
    // being opened.
    if (name.contains(u".openiti") || name.endsWith(u".markdown"))
        return Format::OpenIti;
    if (name.endsWith(u".tsv") || name.endsWith(u".txt")) {
        // OpenITI texts often carry no telling name; their first line does.
        QFile f(path);
        // The mark is 14 bytes long. A file that cannot be opened falls through to Tsv, and the
        // failure is reported when openSource opens it.
        if (f.open(QIODevice::ReadOnly) && f.read(14).startsWith("######OpenITI#"))
            return Format::OpenIti;
        return Format::Tsv;
    }
    return std::nullopt;
}

std::unique_ptr<EntrySource> openSource(Format format, const QString& path,
                                        const SourceOptions& options) {
    switch (format) {
    case Format::Tsv:
        return std::make_unique<TsvSource>(path, options);
    case Format::Dsl:
        return std::make_unique<DslSource>(path);
    case Format::OpenIti:
        return std::make_unique<OpenItiSource>(path);
    case Format::StarDict:
        return std::make_unique<StarDictSource>(path);
    }
    // Reached only by a value outside the enumerators, as each case returns.
    throw Error(QStringLiteral("%1: this format cannot be read yet").arg(path));
}

ImportSummary importFrom(const QString& databasePath, const QString& dictionary,
                         EntrySource& source, const ImportOptions& options,
                         const ProgressFn& progress) {
    const QString table = checkedDictionary(dictionary);
    // Refused before either loop opens the database; importSynced depends on this check.
    if (options.sync && !isBilingualTable(table))
        throw Error(QStringLiteral("Only ar2fa and fa2ar are kept in step with each other; %1 has "
                                   "no opposite dictionary to synchronise.")
                        .arg(table));
    ImportSummary summary = options.sync
                                ? importSynced(databasePath, table, source, options, progress)
                                : importPlain(databasePath, table, source, options, progress);
    // Asked for after the loop, because a source counts what it skips while it is being read.
    summary.skipped = source.skipped();
    return summary;
}

qint64 importEntries(const QString& databasePath, const QString& dictionary,
                     const std::vector<TextEntry>& entries, const ImportOptions& options,
                     const ProgressFn& progress) {
    // This source has no file name, so messages give only the place, taken from each entry's line.
    // Merged entries are not part of the number returned.
    VectorSource source(entries);
    return importFrom(databasePath, dictionary, source, options, progress).added;
}

} // namespace lexora::import
