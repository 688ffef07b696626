#include "cli/lookup_command.h"

#include "dictionary/entry_text.h"
#include "dictionary/folding.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/store/utf8.h"
#include "dictionary/word_lookup.h"

namespace lexora::cli {

namespace {

constexpr size_t kMostEntries = 10;

} // namespace

int lookupCommand(const QStringList& given, const std::function<QString()>& database,
                  const Output& io) {
    QStringList args = given;
    const bool why = args.removeAll(QStringLiteral("--why")) > 0;
    const auto usage = [&](const QString& text) {
        io.err(QStringLiteral("lexora-cli: %1\n").arg(text).toUtf8());
        return 2;
    };
    if (args.size() != 2)
        return usage(QStringLiteral("usage: lexora-cli [--db FILE] lookup DICT WORD [--why]"));
    const std::optional<DictionaryKind> kind = kindOfTable(args[0]);
    if (!kind)
        return usage(QStringLiteral("unknown dictionary \u201C%1\u201D (use ar2fa, fa2ar, Lisan "
                                    "or Sihah)")
                         .arg(args[0]));
    const QString word = trimControls(args[1]);

    Database db;
    db.open(database());
    EntryReader reader(db, args[0]);
    KeyList keys;
    reader.forEachKey([&keys](qint64 id, const QString& zvag) {
        keys.add(id, zvag);
        return true;
    });
    keys.sort();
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
            appendEntryLine(out, vag, tarjome);
            if (why) {
                // A nearest spelling is named by the headword it spells.
                const QString via = h.how == Reached::Near ? decodeUtf8(vag) : h.via;
                const QString how =
                    via.isEmpty() ? reachedName(h.how) : reachedName(h.how) + u' ' + via;
                out.chop(1);
                out += '\t' + escapeField(how).toUtf8() + '\n';
            }
        });
    }
    io.out(out);
    return hits.empty() ? 1 : 0;
}

} // namespace lexora::cli
