// The team engine under load: writer processes saving at once to one server
// database, their posts' translations sharing words so that the
// synchronisations add and extend the same opposite headwords at the same
// time, and a watcher that follows the server's notifications as the window
// does. Bounded: the writers have a deadline, the watcher a grace period.
//
//   team_load [WRITERS [POSTS]]        8 writers x 100 posts by default
//
// Reports saves per second and each save's median and slowest time, then
// the checks, every one of which must come out 0 (or "yes"):
//   - duplicate headwords in ar2fa and fa2ar on the server;
//   - false messages: a writer told "saved" for an entry the server lacks,
//     or told it failed for one the server holds;
//   - saves missing: an entry a writer was told is saved that is not on the
//     server with its synchronisation whole (every word of its translation
//     a fa2ar headword whose translation names it);
//   - the watcher: every save in its memory, and its ar2fa and fa2ar the
//     same as the server's, through notifications alone.
#include "bench/team_server.h"
#include "bench/whole_process.h"

#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/engine.h"
#include "dictionary/store/pg/pg_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace lexora;
using namespace Qt::StringLiterals;

namespace {

struct Writer {
    pid_t pid = -1;
    int in = -1;  // its standard input: the start signal
    int out = -1; // its standard output: what it was told
    std::string output;
    bool done = false;
};

Writer startWriter(const std::string& program, const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    Writer w;
    w.pid = fork();
    if (w.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    w.in = in[1];
    w.out = out[0];
    return w;
}

// Reads the writer's output up to its first line.
std::string readLine(Writer& w) {
    char c;
    std::string line;
    while (read(w.out, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void readRest(Writer& w) {
    char buffer[4096];
    for (ssize_t n; (n = read(w.out, buffer, sizeof buffer)) > 0;)
        w.output.append(buffer, size_t(n));
    close(w.out);
}

// Whether the watcher's memory holds `head` in ar2fa.
bool holds(TableDataset& table, const QString& head) {
    return table.locate(u"vag", head) && table.text(u"vag") == head;
}

// headword -> translation of a table on the server.
QHash<QString, QString> serverRows(pg::Connection& c, const char* table) {
    QHash<QString, QString> rows;
    const pg::Result r = c.exec((std::string("SELECT vag, tarjome FROM ") + table).c_str());
    for (int i = 0; i < r.rows(); ++i)
        rows.insert(r.text(i, 0), r.text(i, 1));
    return rows;
}

qint64 duplicates(pg::Connection& c, const char* table) {
    const std::string sql = std::string("SELECT count(*) FROM (SELECT zvag, count(*) FROM ") +
                            table + " GROUP BY zvag HAVING count(*) > 1) AS d";
    return c.exec(sql.c_str()).integer(0, 0);
}

// The names a translation gives, as the synchronisation writes them: the
// posted headword alone, or extended with " , " and the next one.
QSet<QString> namesIn(const QString& translation) {
    QSet<QString> names;
    for (const QString& part : translation.split(QStringLiteral(" , ")))
        names.insert(part.trimmed());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int writers = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 30) : 8;
    const int posts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const double deadlineMs = 240'000; // the writers' time, then they are stopped
    const std::string writerProgram =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/team_writer")).toStdString();

    const QString where = bench::newServerDatabase(QStringLiteral("lexora_load"));
    // Shared opposite headwords, none the beginning of another.
    const QStringList shared = {u"\u06A9\u062A\u0627\u0628"_s,
                                u"\u062F\u0641\u062A\u0631"_s,
                                u"\u0642\u0644\u0645"_s,
                                u"\u062E\u0627\u0646\u0647"_s,
                                u"\u062F\u0631\u062E\u062A"_s,
                                u"\u0622\u0633\u0645\u0627\u0646"_s,
                                u"\u062F\u0631\u06CC\u0627"_s,
                                u"\u06A9\u0648\u0647"_s,
                                u"\u0628\u0627\u0631\u0627\u0646"_s,
                                u"\u0633\u062A\u0627\u0631\u0647"_s,
                                u"\u06AF\u0644"_s,
                                u"\u0631\u0627\u0647"_s};
    const QString letters = QStringLiteral(
        "\u0627\u0628\u062A\u062B\u062C\u062D\u062E\u062F\u0630\u0631\u0632\u0633\u0634\u0635"
        "\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u0643\u0644\u0645\u0646\u0647\u0648\u064A"
        "\u0621\u0629");

    // The watcher, open before the first save, as a colleague's window is.
    DictionaryStore watcher;
    watcher.open(where);
    Engine& watcherEngine = watcher.database().engine();

    std::vector<Writer> team;
    std::vector<QString> prefixes;
    for (int w = 0; w < writers; ++w) {
        prefixes.push_back(QStringLiteral("\u0643\u0644\u0645\u0629") + letters[w]);
        std::vector<std::string> args = {where.toStdString(), prefixes.back().toStdString(),
                                         std::to_string(posts)};
        for (const QString& word : shared)
            args.push_back(word.toStdString());
        team.push_back(startWriter(writerProgram, args));
    }
    for (Writer& w : team)
        if (const std::string line = readLine(w); line != "ready") {
            std::fprintf(stderr, "team_load: a writer did not start: %s\n", line.c_str());
            return 1;
        }

    QElapsedTimer clock;
    clock.start();
    for (Writer& w : team) {
        (void)!write(w.in, "\n", 1);
        close(w.in);
    }
    int notified = 0;
    int catchUps = 0;
    const auto follow = [&](int waitMs) {
        pollfd fd{watcherEngine.changeSignalSocket(), POLLIN, 0};
        if (fd.fd >= 0 && poll(&fd, 1, waitMs) > 0 && watcherEngine.takeChangeSignals()) {
            ++notified;
            catchUps += watcher.database().catchUpWithOtherWriters() ? 1 : 0;
        }
    };
    int running = writers;
    bool stopped = false;
    while (running > 0) {
        follow(20);
        for (Writer& w : team) {
            int status = 0;
            if (!w.done && waitpid(w.pid, &status, WNOHANG) == w.pid) {
                w.done = true;
                --running;
            }
        }
        if (!stopped && clock.elapsed() > deadlineMs) {
            std::fprintf(stderr, "team_load: the writers ran past %.0f s; stopped\n",
                         deadlineMs / 1e3);
            for (Writer& w : team)
                if (!w.done)
                    kill(w.pid, SIGTERM);
            stopped = true;
        }
    }
    const double writeMs = double(clock.nsecsElapsed()) / 1e6;
    for (Writer& w : team)
        readRest(w);

    // What each writer was told.
    QSet<QString> toldSaved, toldFailed;
    std::vector<double> saveMs;
    QStringList failures;
    for (const Writer& w : team)
        for (const QString& line : QString::fromStdString(w.output).split(u'\n')) {
            const QStringList f = line.split(u' ');
            if (f.size() >= 3 && f[0] == u"saved") {
                toldSaved.insert(f[1]);
                saveMs.push_back(f[2].toDouble());
            } else if (f.size() >= 2 && f[0] == u"failed") {
                toldFailed.insert(f[1]);
                failures << line;
            }
        }

    // The watcher follows the notifications until it holds every save or
    // ten seconds pass.
    QElapsedTimer grace;
    grace.start();
    const auto missingInWatcher = [&] {
        int missing = 0;
        for (const QString& head : toldSaved)
            missing += holds(watcher.ADOTable2, head) ? 0 : 1;
        return missing;
    };
    int watcherMissing = missingInWatcher();
    while (watcherMissing > 0 && grace.elapsed() < 10'000) {
        follow(100);
        watcherMissing = missingInWatcher();
    }
    const double watcherLagMs = double(grace.nsecsElapsed()) / 1e6;

    // The server's word.
    pg::Connection server(where);
    const qint64 dupAr2fa = duplicates(server, "ar2fa");
    const qint64 dupFa2ar = duplicates(server, "fa2ar");
    const QHash<QString, QString> ar2fa = serverRows(server, "ar2fa");
    const QHash<QString, QString> fa2ar = serverRows(server, "fa2ar");
    int falseSaved = 0, falseFailed = 0, incomplete = 0;
    for (const QString& head : toldSaved) {
        if (!ar2fa.contains(head)) {
            ++falseSaved;
            continue;
        }
        for (const QString& word : ReverseSync::myspilit(ar2fa.value(head)))
            if (!namesIn(fa2ar.value(word.trimmed())).contains(head)) {
                ++incomplete;
                break;
            }
    }
    for (const QString& head : toldFailed)
        falseFailed += ar2fa.contains(head) ? 1 : 0;
    int told = int(toldSaved.size() + toldFailed.size());
    // The watcher's tables against the server's, row for row.
    int watcherDiffers = 0;
    for (auto [rows, table] :
         {std::pair{&ar2fa, &watcher.ADOTable2}, std::pair{&fa2ar, &watcher.ADOTable3}}) {
        watcherDiffers += std::abs(table->rowCount() - int(rows->size()));
        for (auto it = rows->begin(); it != rows->end(); ++it)
            if (!holds(*table, it.key()) || table->text(u"tarjome") != it.value())
                ++watcherDiffers;
    }

    std::printf("%d writers x %d posts on %s (3 shared words of %lld and one own word each)\n",
                writers, posts, qPrintable(bench::teamServerNote()), qlonglong(shared.size()));
    std::printf("saves told: %d (saved %lld, failed %lld) in %.1f s: %.1f saves/s\n", told,
                qlonglong(toldSaved.size()), qlonglong(toldFailed.size()), writeMs / 1e3,
                double(toldSaved.size()) / (writeMs / 1e3));
    std::printf("one save (post, synchronisation, commit, under load): median %.1f ms, "
                "slowest %.1f ms\n",
                bench::median(saveMs),
                saveMs.empty() ? 0.0 : *std::max_element(saveMs.begin(), saveMs.end()));
    std::printf("duplicate headwords: ar2fa %lld, fa2ar %lld\n", qlonglong(dupAr2fa),
                qlonglong(dupFa2ar));
    std::printf("false messages: told saved but absent %d, told failed but present %d\n",
                falseSaved, falseFailed);
    std::printf("saves present with their synchronisation whole: %lld of %lld (%d incomplete)\n",
                qlonglong(toldSaved.size()) - falseSaved - incomplete, qlonglong(toldSaved.size()),
                incomplete);
    std::printf("writers that did not finish: %d of %d posts untold\n", writers * posts - told,
                writers * posts);
    std::printf("watcher: %d notifications, %d catch-ups; saves it lacks %d; rows differing "
                "from the server %d; held every save %.0f ms after the last writer ended\n",
                notified, catchUps, watcherMissing, watcherDiffers, watcherLagMs);
    for (int i = 0; i < std::min<int>(5, int(failures.size())); ++i)
        std::printf("  %s\n", qPrintable(failures[i]));
    const bool ok = dupAr2fa == 0 && dupFa2ar == 0 && falseSaved == 0 && falseFailed == 0 &&
                    incomplete == 0 && told == writers * posts && watcherMissing == 0 &&
                    watcherDiffers == 0;
    std::printf("%s\n", ok ? "all checks pass" : "CHECKS FAILED");
    return ok ? 0 : 1;
}
