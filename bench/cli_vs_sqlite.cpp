// lexora-cli against the sqlite3 shell on the same full-size database, as
// whole processes: each look-up is run by both, back to back, round after
// round (which of the two goes first alternates), and the medians and their
// ratios are printed. Output goes to /dev/null; the shell runs the SQL that
// gives the same rows.
//
//   cli_vs_sqlite [ROUNDS]        (LEXORA_CORPUS=FILE for another database)
#include "bench/corpus.h"
#include "bench/whole_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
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
    return lexora::bench::runProcess("cli_vs_sqlite", argv,
                                     {.quietErrors = false, .highestExit = 1});
}

struct Case {
    std::string name;
    std::vector<std::string> cliArgs;
    std::string sql;
};

std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string corpus = utf8(lexora::bench::corpusPath());
    const std::string cli =
        utf8(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../lexora-cli"))
                 .canonicalFilePath());
    const std::string sqlite = "/usr/bin/sqlite3";

    // An exact look-up needs a headword the corpus has: the one in the middle
    // of Lisan, asked for by its folded key.
    std::string exact;
    {
        const std::string sql = "SELECT zvag FROM Lisan ORDER BY zvag, id LIMIT 1 OFFSET "
                                "(SELECT count(*) / 2 FROM Lisan)";
        const std::string command = sqlite + " '" + corpus + "' \"" + sql + "\"";
        if (FILE* p = popen(command.c_str(), "r")) {
            char buf[1024] = {};
            if (std::fgets(buf, sizeof buf, p))
                exact = buf;
            pclose(p);
        }
        while (!exact.empty() && (exact.back() == '\n' || exact.back() == '\r'))
            exact.pop_back();
    }

    const std::vector<Case> cases = {
        {"filter ar2fa \u0627\u0644",
         {"filter", "ar2fa", "\u0627\u0644"},
         "SELECT vag, tarjome FROM ar2fa WHERE zvag LIKE '%\u0627\u0644%' ORDER BY zvag, id"},
        {"filter Lisan \u0645\u0633\u062A\u0634\u0641",
         {"filter", "Lisan", "\u0645\u0633\u062A\u0634\u0641"},
         "SELECT vag, tarjome FROM Lisan WHERE zvag LIKE '%\u0645\u0633\u062A\u0634\u0641%' "
         "ORDER BY zvag, id"},
        {"search ar2fa \u0645\u0633\u062A",
         {"search", "ar2fa", "\u0645\u0633\u062A"},
         "SELECT vag, tarjome FROM ar2fa WHERE zvag >= '\u0645\u0633\u062A' ORDER BY zvag, id "
         "LIMIT 1"},
        {"search Lisan, exact headword",
         {"search", "Lisan", exact},
         "SELECT vag, tarjome FROM Lisan WHERE zvag >= '" + exact + "' ORDER BY zvag, id LIMIT 1"},
        {"list ar2fa", {"list", "ar2fa"}, "SELECT vag, tarjome FROM ar2fa ORDER BY zvag, id"},
        {"list Lisan", {"list", "Lisan"}, "SELECT vag, tarjome FROM Lisan ORDER BY zvag, id"},
    };

    std::printf("lexora-cli %s\nsqlite3 %s\ndatabase %s\n%d rounds, medians\n\n", cli.c_str(),
                sqlite.c_str(), corpus.c_str(), rounds);
    std::printf("| command | lexora-cli wall ms | sqlite3 wall ms | wall ratio | lexora-cli CPU ms "
                "| sqlite3 CPU ms | lexora-cli peak MiB | sqlite3 peak MiB |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        std::vector<std::string> ours = {cli, "--db", corpus};
        ours.insert(ours.end(), c.cliArgs.begin(), c.cliArgs.end());
        const std::vector<std::string> theirs = {sqlite, "-readonly", "-separator",
                                                 "\t",   corpus,      c.sql};
        std::vector<double> wall[2], cpu[2], peak[2], ratio;
        // One untimed pair first, so both start with the file in the page cache.
        runOnce(ours);
        runOnce(theirs);
        for (int r = 0; r < rounds; ++r) {
            Sample s[2];
            if (r % 2 == 0) {
                s[0] = runOnce(ours);
                s[1] = runOnce(theirs);
            } else {
                s[1] = runOnce(theirs);
                s[0] = runOnce(ours);
            }
            for (int i = 0; i < 2; ++i) {
                wall[i].push_back(s[i].wallMs);
                cpu[i].push_back(s[i].cpuMs);
                peak[i].push_back(s[i].peakMiB);
            }
            ratio.push_back(s[0].wallMs / s[1].wallMs);
        }
        std::printf("| %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.1f | %.1f |\n", c.name.c_str(),
                    median(wall[0]), median(wall[1]), median(ratio), median(cpu[0]), median(cpu[1]),
                    median(peak[0]), median(peak[1]));
        std::fflush(stdout);
    }
    std::printf("\nwall ratio: the median of each round's lexora-cli ÷ sqlite3 wall time.\n");
    return 0;
}
