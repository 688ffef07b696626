#include "cli/lookup_command.h"

#include "dictionary/entry_text.h"
#include "dictionary/folding.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/word_lookup.h"

#include <QSet>

namespace lexora::cli {

namespace {

constexpr size_t kMostEntries = 10;

struct Found {
    qint64 id;
    QString why;
};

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
    std::vector<Found> found;
    QSet<qint64> seen;
    const auto take = [&](const std::vector<qint64>& ids, const QString& how) {
        for (const qint64 id : ids) {
            if (found.size() >= kMostEntries)
                return;
            if (!seen.contains(id)) {
                seen.insert(id);
                found.push_back({id, how});
            }
        }
    };
    const QString key = myzip(word);
    if (!key.isEmpty()) {
        take(reader.idsWithKey(key), reachedName(Reached::Exact));
        take(reader.idsWithLooseKey(looseKey(key)), reachedName(Reached::Loose));
    }
    // Hunspell's dictionary takes a good part of a second to load: it is
    // asked only when the forms of our own find nothing.
    HunspellStems stems;
    for (const bool withHunspell : {false, true}) {
        if (found.size() >= kMostEntries || (withHunspell && !found.empty()))
            break;
        for (const LookupKey& k : lookupKeys(word, *kind, &stems, withHunspell)) {
            if (found.size() >= kMostEntries)
                break;
            take(reader.idsWithKey(k.key), reachedName(k.how) + u' ' + k.via);
        }
    }
    if (stems.missing())
        io.err(QStringLiteral("lexora-cli: Hunspell's Arabic dictionary (%1) is missing; word "
                              "forms are looked for without it\n")
                   .arg(stems.affixFile())
                   .toUtf8());
    QByteArray out;
    for (const Found& f : found) {
        reader.read(f.id, [&](QByteArrayView vag, QByteArrayView tarjome) {
            appendEntryLine(out, vag, tarjome);
            if (why) {
                out.chop(1);
                out += '\t' + escapeField(f.why).toUtf8() + '\n';
            }
        });
    }
    io.out(out);
    return found.empty() ? 1 : 0;
}

} // namespace lexora::cli
