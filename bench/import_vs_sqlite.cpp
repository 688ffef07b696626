// `lexora-cli import` of a TSV file against the sqlite3 shell's `.import` of
// the same file into a table of the same shape with its key index, as whole
// processes, round after round (which goes first alternates), each into a
// fresh empty database made before the clock starts. Prints the medians, the
// median of the per-round ratios, and each side's peak resident set.
//
//   import_vs_sqlite [ROUNDS] [LINES]      (defaults 11 and 100000)
//
// The lines are the shared corpus's Arabic-Persian pairs, numbered to make
// LINES distinct headwords (letter strings when the corpus is absent). The
// shell's side stores the headword itself as the key: folding is ours alone,
// so the comparison leaves the shell that work. Both files have the same page
// size and journal mode, so the comparison is of the import, not the format.
#include "bench/whole_process.h"
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using lexora::bench::median;
using Sample = lexora::bench::ProcessSample;

Sample runOnce(const std::vector<std::string>& argv) {
    return lexora::bench::runProcess("import_vs_sqlite", argv,
                                     {.quietErrors = true, .highestExit = 0});
}

// Headword and translation pairs to repeat: the corpus's, or made-up ones.
QList<QPair<QString, QString>> seedPairs() {
    QList<QPair<QString, QString>> out;
    QFile f(QStringLiteral(LEXORA_CORPUS_DIR "/ar_fa_pairs.tsv"));
    if (f.open(QIODevice::ReadOnly)) {
        f.readLine(); // the column names
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).chopped(1);
            const QStringList fields = line.split(u'\t');
            if (fields.size() == 2 && !fields[0].contains(u'\\') && !fields[1].contains(u'\\') &&
                !line.contains(u'"'))
                out.append({fields[0], fields[1]});
        }
    }
    if (out.isEmpty()) {
        for (int i = 0; i < 1000; ++i) {
            QString h, t;
            for (int k = 0, x = i * 7919 + 17; k < 6; ++k, x = x * 1103515245 + 12345)
                h += QChar(0x0628 + (unsigned(x) >> 16) % 26);
            for (int k = 0, x = i * 104729 + 3; k < 24; ++k, x = x * 1103515245 + 12345)
                t += k % 6 == 5 ? QChar(u' ') : QChar(0x0628 + (unsigned(x) >> 16) % 26);
            out.append({h, t});
        }
    }
    return out;
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const int lines = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
    const std::string cli =
        utf8(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../lexora-cli"))
                 .canonicalFilePath());
    const std::string sqlite = "/usr/bin/sqlite3";

    QTemporaryDir dir;
    const QString tsv = dir.filePath(QStringLiteral("words.tsv"));
    {
        const auto seed = seedPairs();
        QFile out(tsv);
        out.open(QIODevice::WriteOnly);
        QByteArray block;
        for (int i = 0; i < lines; ++i) {
            const auto& [h, t] = seed[i % seed.size()];
            block += (h + u' ' + QString::number(i / seed.size()) + u'\t' + t + u'\n').toUtf8();
            if (block.size() > (1 << 20)) {
                out.write(block);
                block.clear();
            }
        }
        out.write(block);
    }

    // Empty databases, copied afresh for every run.
    const QString oursEmpty = dir.filePath(QStringLiteral("ours-empty.mdb"));
    lexora::schema::create(oursEmpty);
    const QString theirsEmpty = dir.filePath(QStringLiteral("theirs-empty.db"));
    const std::string schema =
        "PRAGMA page_size=16384; PRAGMA journal_mode=WAL; "
        "CREATE TABLE ar2fa (id INTEGER PRIMARY KEY, vag TEXT, zvag TEXT, tarjome TEXT, "
        "flaq BOOLEAN, cat INTEGER); CREATE INDEX ar2fa_zvag ON ar2fa (zvag); "
        "CREATE VIEW incoming (vag, tarjome) AS SELECT vag, tarjome FROM ar2fa; "
        "CREATE TRIGGER incoming_add INSTEAD OF INSERT ON incoming BEGIN "
        "INSERT INTO ar2fa (vag, zvag, tarjome) VALUES (new.vag, new.vag, new.tarjome); END;";
    runOnce({sqlite, utf8(theirsEmpty), schema});

    const QString oursDb = dir.filePath(QStringLiteral("ours.mdb"));
    const QString theirsDb = dir.filePath(QStringLiteral("theirs.db"));
    const auto fresh = [](const QString& from, const QString& to) {
        QFile::remove(to);
        QFile::copy(from, to);
    };
    const std::vector<std::string> ours = {cli, "--db", utf8(oursDb), "import", "ar2fa", utf8(tsv)};
    const std::vector<std::string> theirs = {sqlite, utf8(theirsDb), "-cmd", ".mode tabs",
                                             ".import " + utf8(tsv) + " incoming"};
    std::vector<double> wall[2], peak[2], ratio;
    for (int r = -1; r < rounds; ++r) {
        fresh(oursEmpty, oursDb);
        fresh(theirsEmpty, theirsDb);
        Sample s[2];
        if (r % 2 == 0) {
            s[0] = runOnce(ours);
            s[1] = runOnce(theirs);
        } else {
            s[1] = runOnce(theirs);
            s[0] = runOnce(ours);
        }
        if (r < 0)
            continue; // untimed: both start with the file in the page cache
        for (int i = 0; i < 2; ++i) {
            wall[i].push_back(s[i].wallMs);
            peak[i].push_back(s[i].peakMiB);
        }
        ratio.push_back(s[0].wallMs / s[1].wallMs);
    }
    std::printf("lexora-cli %s\nsqlite3 %s\n%d lines (%lld bytes), %d rounds, medians\n\n",
                cli.c_str(), sqlite.c_str(), lines, QFileInfo(tsv).size(), rounds);
    std::printf("| | lexora-cli import | sqlite3 .import |\n|---|---|---|\n");
    std::printf("| wall ms | %.1f | %.1f |\n", median(wall[0]), median(wall[1]));
    std::printf("| peak MiB | %.1f | %.1f |\n", median(peak[0]), median(peak[1]));
    std::printf("\nwall ratio (median of each round's lexora-cli / sqlite3): %.2f\n",
                median(ratio));
    return 0;
}
