// StarDict against the plain-text form, as whole lexora-cli processes on the
// full-size Lisan of the benchmark corpus: import-stardict of what
// export-stardict wrote against import of what export wrote (both with
// --replace into a copy of the corpus, so each run does the same work), and
// export-stardict against export. Each pair runs back to back, round after
// round, which goes first alternating; medians of wall time, CPU time and
// peak resident set are printed with the wall ratio.
//
//   stardict_vs_tsv [ROUNDS]        (LEXORA_CORPUS=FILE for another database)
#include "bench/corpus.h"
#include "bench/whole_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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
    return lexora::bench::runProcess("stardict_vs_tsv", argv,
                                     {.quietErrors = true, .highestExit = 0});
}

struct Case {
    std::string name;
    std::vector<std::string> stardict;
    std::vector<std::string> tsv;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string corpus = lexora::bench::corpusPath().toStdString();
    const std::string cli =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../lexora-cli"))
            .canonicalFilePath()
            .toStdString();
    QTemporaryDir dir;
    const std::string tmp = dir.path().toStdString();
    const std::string target = tmp + "/target.mdb";
    if (!QFile::copy(QString::fromStdString(corpus), QString::fromStdString(target))) {
        std::fprintf(stderr, "stardict_vs_tsv: cannot copy %s\n", corpus.c_str());
        return 1;
    }
    // What the imports read, written once.
    runOnce({cli, "--db", corpus, "export", "Lisan", tmp + "/Lisan.tsv"});
    runOnce({cli, "--db", corpus, "export-stardict", "Lisan", tmp + "/sd"});

    const std::vector<Case> cases = {
        {"import Lisan",
         {cli, "--db", target, "import-stardict", "--replace", "Lisan", tmp + "/sd/Lisan.ifo"},
         {cli, "--db", target, "import", "--replace", "Lisan", tmp + "/Lisan.tsv"}},
        {"export Lisan",
         {cli, "--db", corpus, "export-stardict", "Lisan", tmp + "/out"},
         {cli, "--db", corpus, "export", "Lisan", tmp + "/out.tsv"}},
    };
    std::printf(
        "lexora-cli %s\ndatabase %s (Lisan: %lld bytes as text)\n%d rounds, medians\n\n",
        cli.c_str(), corpus.c_str(),
        static_cast<long long>(QFileInfo(QString::fromStdString(tmp + "/Lisan.tsv")).size()),
        rounds);
    std::printf("| command | StarDict wall ms | text wall ms | wall ratio | StarDict CPU ms | text "
                "CPU ms | StarDict peak MiB | text peak MiB |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        std::vector<double> wall[2], cpu[2], peak[2], ratio;
        // One untimed pair first, so both start with the files in the page cache.
        runOnce(c.stardict);
        runOnce(c.tsv);
        for (int r = 0; r < rounds; ++r) {
            Sample s[2];
            if (r % 2 == 0) {
                s[0] = runOnce(c.stardict);
                s[1] = runOnce(c.tsv);
            } else {
                s[1] = runOnce(c.tsv);
                s[0] = runOnce(c.stardict);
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
    std::printf("\nwall ratio: the median of each round's StarDict ÷ text wall time.\n");
    return 0;
}
