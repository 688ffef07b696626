#include "cli/fulltext_command.h"

#include "cli/progress_bar.h"
#include "dictionary/entry_text.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/fulltext_index.h"
#include "dictionary/store/schema.h"

namespace lexora::cli {

int grepCommand(const QStringList& args, const std::function<QString()>& database, bool loose,
                const Output& io) {
    auto usage = [&](const QString& why) {
        io.err(QStringLiteral("lexora-cli: %1\n").arg(why).toUtf8());
        return 2;
    };
    if (args.size() != 2)
        return usage(QStringLiteral("usage: lexora-cli [--db FILE|URL] [--loose] grep DICT TEXT"));
    const QString dict = args[0];
    if (!kindOfTable(dict))
        return usage(QStringLiteral("unknown dictionary \u201C%1\u201D (use ar2fa, fa2ar, Lisan "
                                    "or Sihah)")
                         .arg(dict));
    if (!FullTextIndex::longEnough(args[1]))
        return usage(QStringLiteral("grep needs at least %1 letters of text")
                         .arg(FullTextIndex::kMinLetters));

    // Only the connection: the rows come from the index and the file, so the
    // dictionaries are not read into memory.
    Database db;
    schema::open(db, database());
    schema::checkTable(db, dict);
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(db);
    // Built whenever it must be: never built, too far behind, or found
    // damaged. Interrupting the build (Ctrl+C) ends the process inside its
    // one transaction: nothing of it is kept, and the next grep starts again.
    const std::optional<std::vector<FullTextIndex::Hit>> found =
        index->search(dict, args[1], loose, [&] {
            ProgressBar bar(io, QStringLiteral("building the full-text index of %1").arg(dict));
            const bool built = index->build(dict, loose, [&bar, &dict](qint64 done, qint64 total) {
                return bar.update({dict, done, total});
            });
            bar.finish();
            return built;
        });
    const std::vector<FullTextIndex::Hit> hits = found ? *found : std::vector<FullTextIndex::Hit>();
    QByteArray out;
    for (const FullTextIndex::Hit& h : hits)
        out += (escapeField(h.vag) + u'\t' + escapeField(h.tarjome) + u'\n').toUtf8();
    io.out(out);
    return hits.empty() ? 1 : 0;
}

} // namespace lexora::cli
