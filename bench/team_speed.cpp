// The same dictionary in a file and on a server, side by side in one run:
// the full-size corpus is copied by `lexora-cli copy` onto the benchmark's own server
// (a Unix socket, durable commits), and each measure is taken on both,
// interleaved round by round, medians and their ratios printed:
//   (a) the window's start to its first painted row, a whole process under
//       a real X server (LEXORA_QUIT_AFTER=paint);
//   (b) one post of an ar2fa entry whose translation has eight words (four
//       the fa2ar table has, four it gets), with its synchronisation and
//       the commit, in an open store;
//   (c) `lexora-cli search ar2fa PREFIX` as a whole process;
//   (d) a filter keystroke in an open store (the rows are in memory on both).
// Run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/team_speed [ROUNDS]
// The corpus is the benchmarks' (build/bench/corpus.mdb, or $LEXORA_CORPUS);
// the run works on a copy of it, so the posts of (b) leave it as it is.
//   team_speed serve      copies only, prints the file and the server's
//                         address, and keeps the server until Enter
#include "bench/corpus.h"
#include "bench/team_server.h"
#include "bench/whole_process.h"

#include "dictionary/entry_list.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/pg/pg_connection.h"
#include "tests/support/save_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace lexora;
using bench::median;

namespace {

// Milliseconds from just before the window's start to its first painted row.
double windowStartMs(const std::vector<std::string>& argv) {
    return bench::runToMark(argv, "paint").startMs;
}

struct Pair {
    std::vector<double> file, server, ratio;
    void add(double f, double s) {
        file.push_back(f);
        server.push_back(s);
        ratio.push_back(s / f);
    }
    void print(const char* what, const char* aim) const {
        std::printf("| %s | %.3f ms | %.3f ms | %.2f | %s |\n", what, median(file), median(server),
                    median(ratio), aim);
        std::fflush(stdout);
    }
};

// Runs `measure(onServer)` on both, the order alternating round by round.
Pair sideBySide(int rounds, const std::function<double(bool)>& measure) {
    Pair p;
    for (int r = 0; r < rounds; ++r) {
        double f, s;
        if (r % 2) {
            s = measure(true);
            f = measure(false);
        } else {
            f = measure(false);
            s = measure(true);
        }
        p.add(f, s);
    }
    return p;
}

double msOf(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // "serve": only the copies, the file's path and the server's address
    // printed, for looking into a figure by hand.
    const bool serveOnly = argc > 1 && std::strcmp(argv[1], "serve") == 0;
    const int rounds = argc > 1 && !serveOnly ? std::max(1, std::atoi(argv[1])) : 11;
    try {
        const QString here = QCoreApplication::applicationDirPath();
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("data"));
        const QString file = folder.path() + QStringLiteral("/data/Lexora.mdb");
        if (!QFile::copy(bench::corpusPath(), file))
            throw std::runtime_error("cannot copy the corpus");
        const QString lexora = folder.path() + QStringLiteral("/lexora");
        if (!QFile::copy(here + QStringLiteral("/../lexora"), lexora))
            throw std::runtime_error("cannot copy build/lexora");
        const std::string cli =
            QFileInfo(here + QStringLiteral("/../lexora-cli")).canonicalFilePath().toStdString();

        // Onto the server with the program's own copy, as a team does it.
        bench::teamServer().createDatabase(QStringLiteral("lexora_speed"));
        const QString where = bench::teamServer().uri(QStringLiteral("lexora_speed"));
        const double copyMs =
            bench::runProcess("team_speed", {cli, "copy", file.toStdString(), where.toStdString()},
                              {.quietErrors = false})
                .wallMs;
        if (serveOnly) {
            std::printf("%s\n%s\nthe server runs until this line gets Enter\n", qPrintable(file),
                        qPrintable(where));
            std::fflush(stdout);
            std::getchar();
            return 0;
        }
        std::printf("corpus %s: %.1f MB of text; lexora-cli copy put it on the server in %.1f s\n",
                    qPrintable(bench::corpusPath()), double(bench::textBytes(file)) / 1e6,
                    copyMs / 1e3);
        std::printf("server: %s\n%d rounds, medians; ratio = the median of each round's server "
                    "/ file\n\n",
                    qPrintable(bench::teamServerNote()), rounds);
        std::printf("| measure | file | server | ratio | aim |\n|---|---|---|---|---|\n");
        const std::string fileArg = file.toStdString();
        const std::string serverArg = where.toStdString();

        // (a) The window's first painted row.
        const auto window = [&](bool server) {
            return windowStartMs({lexora.toStdString(), "--db", server ? serverArg : fileArg});
        };
        window(false);
        window(true);
        sideBySide(rounds, window).print("(a) lexora: start to first painted row", "ratio <= 1.5");

        // (c) lexora-cli search, a whole process each.
        const auto search = [&](bool server) {
            return bench::runProcess("team_speed",
                                     {cli, "--db", server ? serverArg : fileArg, "search", "ar2fa",
                                      "\u0645\u0633\u062A"},
                                     {.quietErrors = false, .highestExit = 1})
                .wallMs;
        };
        search(false);
        search(true);
        sideBySide(rounds, search)
            .print("(c) lexora-cli search ar2fa \u0645\u0633\u062A", "ratio <= 3");
        // The same with the full program on both: a file's search is
        // answered by the quick Qt-free front, a server's by the full
        // program, so this row parts the program's start from the server.
        const std::string full = QFileInfo(here + QStringLiteral("/../lexora-cli-full"))
                                     .canonicalFilePath()
                                     .toStdString();
        const auto fullSearch = [&](bool server) {
            return bench::runProcess("team_speed",
                                     {full, "--db", server ? serverArg : fileArg, "search", "ar2fa",
                                      "\u0645\u0633\u062A"},
                                     {.quietErrors = false, .highestExit = 1})
                .wallMs;
        };
        sideBySide(rounds, fullSearch)
            .print("(c') lexora-cli-full search, the full program on both", "-");

        // What a server costs any process at its start: a connection made
        // and one statement run, in this process.
        {
            std::vector<double> connect;
            for (int r = 0; r < std::max(rounds, 21); ++r)
                connect.push_back(msOf([&] {
                    pg::Connection c(where);
                    c.exec("SELECT 1");
                }));
            std::printf("| (c'') a server connection made and one statement run | - | %.3f ms "
                        "| - | - |\n",
                        median(connect));
        }

        DictionaryStore stores[2];
        ReverseSync syncs[2];
        for (int i = 0; i < 2; ++i) {
            stores[i].open(i ? where : file);
            syncs[i].attach(stores[i]);
        }

        // (d) A filter keystroke: "مست" after a text that keeps nothing.
        const auto filter = [&](bool server) {
            QueryDataset& q = stores[server].ADOQuery1;
            entry_list::runFilter(q, DictionaryKind::ar2fa,
                                  QStringLiteral("\u0632\u0632\u0632\u0632"));
            return msOf([&] {
                entry_list::runFilter(q, DictionaryKind::ar2fa,
                                      QStringLiteral("\u0645\u0633\u062A"));
            });
        };
        filter(false);
        filter(true);
        sideBySide(std::max(rounds, 21), filter)
            .print("(d) filter keystroke, ar2fa \u0645\u0633\u062A", "the same");

        // (b) A post whose translation has eight words: four fa2ar
        // headwords spread through the table, extended, and four new ones.
        QStringList known;
        {
            TableDataset& fa2ar = stores[0].ADOTable3;
            const int n = fa2ar.rowCount();
            for (int k = 1; k <= 4; ++k) {
                fa2ar.first();
                for (int step = 0; step < n * k / 5; ++step)
                    fa2ar.next();
                known << fa2ar.text(u"vag").trimmed();
            }
        }
        int posts[2] = {0, 0};
        const auto save = [&](bool server) {
            const int post = posts[server]++;
            const QString head = QStringLiteral("\u0645\u062D\u06A9") + QString::number(post);
            QStringList words = known;
            for (int k = 0; k < 4; ++k)
                words << QStringLiteral("\u0648\u0627\u0698\u0647%1x%2").arg(post).arg(k);
            return msOf([&] {
                lexora::testing::saveEntry(stores[server].ADOTable2, head,
                                           words.join(QStringLiteral("\u060C ")));
            });
        };
        save(false);
        save(true);
        sideBySide(std::max(rounds, 21), save)
            .print("(b) post with an 8-word synchronisation, committed", "server <= 15 ms");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "team_speed: %s\n", e.what());
        return 1;
    }
    return 0;
}
