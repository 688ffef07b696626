#include "cli/stardict_command.h"

#include "cli/progress_bar.h"
#include "dictionary/import/entry_source.h"
#include "dictionary/import/stardict_writer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_store.h"

#include <QRegularExpression>
#include <QSet>

namespace lexora::cli {

namespace {

int usage(const Output& io, const QString& why) {
    io.err(QStringLiteral("lexora-cli: %1\n").arg(why).toUtf8());
    return 2;
}

QString unknownDictionary(const QString& name) {
    return QStringLiteral("unknown dictionary \u201C%1\u201D (use ar2fa, fa2ar, Lisan or Sihah)")
        .arg(name);
}

} // namespace

int importStarDictCommand(const QStringList& args, const std::function<QString()>& database,
                          const Output& io) {
    static const QString kUsage = QStringLiteral(
        "usage: lexora-cli [--db FILE] import-stardict [--replace] [--sync] [--merge] [--force] "
        "DICT FILE.ifo");
    static const QStringList kFlags = {QStringLiteral("--replace"), QStringLiteral("--sync"),
                                       QStringLiteral("--merge"), QStringLiteral("--force")};
    QSet<QString> flags;
    QStringList positional;
    for (const QString& a : args) {
        if (kFlags.contains(a))
            flags.insert(a);
        else if (a.startsWith(QLatin1String("--")))
            return usage(io, QStringLiteral("unknown option \u201C%1\u201D; %2").arg(a, kUsage));
        else
            positional << a;
    }
    if (positional.size() != 2)
        return usage(io, kUsage);
    const QString dict = positional[0];
    const QString file = positional[1];
    if (!kindOfTable(dict))
        return usage(io, unknownDictionary(dict));

    const auto told = [](const QString& message) {
        return message.contains(QLatin1String("nothing was"))
                   ? message
                   : message + QStringLiteral("; nothing was imported.");
    };
    std::unique_ptr<import::EntrySource> source;
    try {
        source = import::openSource(import::Format::StarDict, file);
    } catch (const Error& e) {
        throw Error(told(e.message()), e.engineCode());
    }
    const QString path = database();
    import::ImportOptions options;
    options.replace = flags.contains(QStringLiteral("--replace"));
    options.sync = flags.contains(QStringLiteral("--sync"));
    options.merge = flags.contains(QStringLiteral("--merge"));
    options.force = flags.contains(QStringLiteral("--force"));
    ProgressBar bar(io, QStringLiteral("importing into %1").arg(dict));
    import::ImportSummary summary;
    try {
        summary = import::importFrom(path, dict, *source, options, bar.callback());
    } catch (const Error& e) {
        bar.finish();
        // A refused entry is named by its place in the StarDict files.
        static const QRegularExpression kLine(QStringLiteral("^line (\\d+): "));
        const QRegularExpressionMatch m = kLine.match(e.message());
        if (m.hasMatch())
            throw Error(told(QStringLiteral("%1: %2: %3")
                                 .arg(file, source->place(m.captured(1).toLongLong()),
                                      e.message().mid(m.capturedLength()))),
                        e.engineCode());
        throw Error(told(e.message()), e.engineCode());
    }
    bar.finish();
    QString text =
        QStringLiteral("lexora-cli: %1 entries added to %2").arg(summary.added).arg(dict);
    if (summary.merged > 0)
        text += QStringLiteral(", %1 merged into entries it had").arg(summary.merged);
    if (summary.latinHeadwords > 0)
        text +=
            QStringLiteral(", %1 with headwords in Latin letters only").arg(summary.latinHeadwords);
    QStringList left;
    for (const auto& [what, count] : summary.skipped)
        left << QStringLiteral("%1 %2").arg(count).arg(what);
    if (!left.isEmpty())
        text += QStringLiteral("; left out: %1").arg(left.join(QStringLiteral(", ")));
    io.err((text + QStringLiteral(".\n")).toUtf8());
    return 0;
}

int exportStarDictCommand(const QStringList& args, const std::function<QString()>& database,
                          const Output& io) {
    static const QString kUsage =
        QStringLiteral("usage: lexora-cli [--db FILE] export-stardict DICT DIR");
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
