/*
 * Looks one word up in one dictionary and prints the entries found as tab-separated lines.
 * Arguments are checked before the database is opened; then lookUp draws ids from FileKeys and
 * word forms from HunspellStems, and each hit is read back by its id through the same EntryReader.
 * The lines gather in one buffer that is written once at the end, so a read that throws leaves
 * standard output untouched.
 */
#include "cli/lookup_command.h"

#include "dictionary/entry_text.h"
#include "dictionary/folding.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"
#include "dictionary/word_lookup.h"

namespace lexora::cli {

namespace {

constexpr size_t kMostEntries = 10;

// Exact keys through the file's index on zvag; the keys are read whole only
// for the walks the index cannot answer (loose keys, nearest spellings), and
// once.
class FileKeys : public KeySource {
public:
    explicit FileKeys(EntryReader& reader) : reader_(reader) {}
    std::vector<EntryId> idsOf(std::u16string_view key) const override {
        return reader_.idsWithKey(qt(key).toString());
    }
    // Asking for the count or for a position loads every key, so a look-up that calls only idsOf
    // never pays for that.
    int keyCount() const override { return all().keyCount(); }
    std::u16string_view keyAt(int pos) const override { return all().keyAt(pos); }

private:
    const KeyList& all() const {
        if (!read_) {
            reader_.forEachKey([this](qint64 id, const QString& zvag) {
                all_.add(id, zvag);
                return true;
            });
            all_.sort();
            read_ = true;
        }
        return all_;
    }
    // Borrowed, not owned: the reader must outlive this object.
    EntryReader& reader_;
    // Mutable because the const calls of KeySource fill it on first use; nothing here locks it, so
    // keep one object to one thread.
    mutable KeyList all_;
    mutable bool read_ = false;
};

} // namespace

int lookupCommand(const QStringList& given, const std::function<QString()>& database,
                  const Output& io) {
    QStringList args = given;
    // Taken out wherever it stands, even when repeated, so the count below sees only DICT and
    // WORD.
    const bool why = args.removeAll(QStringLiteral("--why")) > 0;
    const auto usage = [&](const QString& text) {
        io.err(QStringLiteral("lexora-cli: %1\n").arg(text).toUtf8());
        return 2;
    };
    if (args.size() != 2)
        return usage(QStringLiteral("usage: lexora-cli [--db FILE|URL] lookup DICT WORD [--why]"));
    const std::optional<DictionaryKind> kind = kindOfTable(args[0]);
    if (!kind)
        return usage(QStringLiteral("unknown dictionary \u201C%1\u201D (use ar2fa, fa2ar, Lisan "
                                    "or Sihah)")
                         .arg(args[0]));
    const QString word = trimControls(args[1]);

    Database db;
    schema::open(db, database());
    EntryReader reader(db, args[0]);
    const FileKeys keys(reader);
    HunspellStems stems;
    const std::vector<LookupHit> hits = lookUp(word, *kind, keys, &stems, kMostEntries);
    if (stems.missing())
        io.err(QStringLiteral("lexora-cli: Hunspell's Arabic dictionary (%1) is missing; word "
                              "forms are looked for without it\n")
                   .arg(stems.affixFile())
                   .toUtf8());
    QByteArray out;
    for (const LookupHit& h : hits) {
        reader.read(h.id, [&](QByteArrayView vag, QByteArrayView tarjome) {
            // As list begins: a first headword's own U+FEFF is not taken for
            // the byte-order mark.
            if (out.isEmpty())
                out += entryTextStart(vag);
            appendEntryLine(out, vag, tarjome);
            if (why) {
                // A nearest spelling is named by the headword it spells.
                const QString via = h.how == Reached::Near ? decodeUtf8(vag) : qt(h.via).toString();
                QString how = QString::fromLatin1(reachedName(h.how));
                if (!via.isEmpty())
                    how += u' ' + via;
                // The entry's line already ends in a newline; it is cut off so the third column
                // joins the same line, and vag TAB tarjome becomes vag TAB tarjome TAB how.
                out.chop(1);
                out += '\t' + escapeField(how).toUtf8() + '\n';
            }
        });
    }
    io.out(out);
    return hits.empty() ? 1 : 0;
}

} // namespace lexora::cli
