// The real window's start as a whole process under a real X server, side by
// side with a plain Qt window painting one table's first page, in one run,
// interleaved, medians of the rounds:
//   - start to first painted row: from just before the program is started
//     to the moment it has painted its list, wall and processor time, with
//     the ratios of the medians and the median of each round's own ratio;
//   - memory after start: the peak resident set (VmHWM) once every
//     dictionary is open, divided by the UTF-8 size of the database's text.
// Run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/window_start 11 [DATABASE]
// The database defaults to the benchmark corpus. lexora is started from a
// folder of its own whose data/Lexora.mdb is the database, with no settings
// file, so it shows ar2fa as at a first start.
#include "bench/corpus.h"
#include "bench/whole_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    try {
        const QString database =
            argc > 2 ? QString::fromLocal8Bit(argv[2]) : lexora::bench::corpusPath();
        const QString here = QCoreApplication::applicationDirPath();
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("data"));
        const QString lexora = folder.path() + QStringLiteral("/lexora");
        if (!QFile::copy(here + QStringLiteral("/../lexora"), lexora))
            throw std::runtime_error("cannot copy build/lexora");
        QFile::link(QFileInfo(database).absoluteFilePath(),
                    folder.path() + QStringLiteral("/data/Lexora.mdb"));
        const std::vector<std::string> lexoraArgs = {lexora.toStdString()};
        const std::vector<std::string> plainArgs = {
            (here + QStringLiteral("/plain_window")).toStdString(), database.toStdString()};

        std::vector<double> lexStart, lexCpu, lexPeak, plainStart, plainCpu, plainPeak;
        for (int i = 0; i < rounds; ++i) {
            // Which goes first alternates, so neither always finds the
            // file's pages warmer.
            auto lexoraRound = [&] {
                const lexora::bench::MarkedRun painted =
                    lexora::bench::runToMark(lexoraArgs, "paint");
                lexStart.push_back(painted.startMs);
                lexCpu.push_back(painted.cpuMs);
                lexPeak.push_back(lexora::bench::runToMark(lexoraArgs, "open").peakKiB);
            };
            auto plainRound = [&] {
                const lexora::bench::MarkedRun r = lexora::bench::runToMark(plainArgs, nullptr);
                plainStart.push_back(r.startMs);
                plainCpu.push_back(r.cpuMs);
                plainPeak.push_back(r.peakKiB);
            };
            if (i % 2) {
                plainRound();
                lexoraRound();
            } else {
                lexoraRound();
                plainRound();
            }
        }
        const double text = double(lexora::bench::textBytes(database));
        std::printf("%d rounds; database %s, %.1f MB of UTF-8 text\n", rounds, qPrintable(database),
                    text / 1e6);
        std::printf("| program | start to first painted row | CPU | VmHWM | VmHWM / text |\n");
        std::printf("|---|---|---|---|---|\n");
        std::printf("| lexora | %.0f ms | %.0f ms | %.1f MiB (all four open) | %.2f |\n",
                    median(lexStart), median(lexCpu), median(lexPeak) / 1024,
                    median(lexPeak) * 1024 / text);
        std::printf("| plain Qt window, one page | %.0f ms | %.0f ms | %.1f MiB | %.2f |\n",
                    median(plainStart), median(plainCpu), median(plainPeak) / 1024,
                    median(plainPeak) * 1024 / text);
        std::printf("ratios lexora / plain: start %.2f, CPU %.2f\n",
                    median(lexStart) / median(plainStart), median(lexCpu) / median(plainCpu));
        // The machine's speed drifts within a run; the two starts of a round
        // meet the same speed, so the median of the rounds' own ratios is the
        // steadier figure.
        std::vector<double> startRatios, cpuRatios;
        for (size_t i = 0; i < lexStart.size(); ++i) {
            startRatios.push_back(lexStart[i] / plainStart[i]);
            cpuRatios.push_back(lexCpu[i] / plainCpu[i]);
        }
        std::printf("paired ratios (median of the rounds'): start %.2f, CPU %.2f\n",
                    median(startRatios), median(cpuRatios));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_start: %s\n", e.what());
        return 1;
    }
    return 0;
}
