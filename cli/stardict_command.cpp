/*
 * Checks the arguments of a StarDict export, runs it under a progress bar and sums up the result
 * on standard error. The database path is asked for only once the arguments pass, since getting it
 * may mean converting a file.
 */
#include "cli/stardict_command.h"

#include "cli/progress_bar.h"
#include "dictionary/import/stardict_writer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_store.h"

namespace lexora::cli {

namespace {

// Returns the exit status, so a caller can report and leave in one statement.
int usage(const Output& io, const QString& why) {
    io.err(QStringLiteral("lexora-cli: %1\n").arg(why).toUtf8());
    return 2;
}

QString unknownDictionary(const QString& name) {
    return QStringLiteral("unknown dictionary \u201C%1\u201D (use ar2fa, fa2ar, Lisan or Sihah)")
        .arg(name);
}

} // namespace

int exportStarDictCommand(const QStringList& args, const std::function<QString()>& database,
                          const Output& io) {
    static const QString kUsage =
        QStringLiteral("usage: lexora-cli [--db FILE|URL] export-stardict DICT DIR");
    // Looked at before the count, so a mistyped option is named instead of drawing the bare usage
    // line.
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--")))
            return usage(io, QStringLiteral("unknown option \u201C%1\u201D; %2").arg(a, kUsage));
    if (args.size() != 2)
        return usage(io, kUsage);
    if (!kindOfTable(args[0]))
        return usage(io, unknownDictionary(args[0]));
    const QString path = database();
    ProgressBar bar(io, QStringLiteral("exporting %1").arg(args[0]));
    const import::StarDictExport done =
        import::exportStarDict(path, args[0], args[1], bar.callback());
    // Ends the bar's line before the summary goes to the same stream; left to the destructor, the
    // newline would come after it.
    bar.finish();
    QString text = QStringLiteral("lexora-cli: %1 entries written to %2")
                       .arg(done.entries)
                       .arg(done.files.join(QStringLiteral(", ")));
    if (done.withoutHeadword > 0)
        text +=
            QStringLiteral("; %1 entries without a headword left out").arg(done.withoutHeadword);
    io.err((text + QStringLiteral(".\n")).toUtf8());
    return 0;
}

} // namespace lexora::cli
