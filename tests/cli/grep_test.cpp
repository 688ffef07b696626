// lexora-cli grep killed at any moment: the full-text index it leaves behind
// answers as an index built from nothing would, or is built again.

#include "tests/support/cli_runner.h"
#include "tests/support/temp_database.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

TempDatabase::Entries definitions() {
    return TempDatabase::generated({u"الماء"_s, u"النار"_s, u"الأرض"_s, u"السماء"_s, u"الريح"_s},
                                   400, 10, 11);
}

QStringList grepArgs(const QString& database, const QString& text) {
    return {u"--db"_s, database, u"grep"_s, u"Lisan"_s, text};
}

// What grep prints on a copy of the file as it is now, with no index yet.
QString freshGrep(const TempDatabase& db, const QString& text) {
    QTemporaryDir dir;
    const QString copy = dir.path() + u"/copy.mdb"_s;
    db.exec(u"VACUUM INTO '"_s + copy + u"'"_s);
    return lexora::testing::runCli(grepArgs(copy, text)).out;
}

// Another program's writes: a few definitions given new text.
void writeSome(const TempDatabase& db, int round) {
    const QString n = QString::number(round);
    db.exec(u"UPDATE Lisan SET tarjome = 'الماء"_s + QString::number(round % 40) + u" جديد "_s + n +
            u"' WHERE id % 37 = "_s + QString::number(round % 37));
    db.exec(u"DELETE FROM Lisan WHERE id = %1"_s.arg(round * 7 + 1));
    db.exec(u"INSERT INTO Lisan (vag, zvag, tarjome) VALUES ('زيد%1', 'زيد%1', 'الماء1 %1')"_s.arg(
        round));
}

void expectTrueAnswers(const TempDatabase& db, const std::string& when) {
    for (const QString& text : {u"الماء1"_s, u"جديد"_s, u"النار3"_s}) {
        const lexora::testing::CliResult r = lexora::testing::runCli(grepArgs(db.path(), text));
        EXPECT_EQ(r.out, freshGrep(db, text)) << when << ": " << text.toStdString();
        EXPECT_TRUE(r.err.isEmpty() || r.status <= 1) << r.err.toStdString();
    }
}

TEST(GrepKilled, AnIndexLeftByAKilledGrepAnswersAsAFreshBuild) {
    TempDatabase db({}, {}, definitions());
    const QString index = db.path() + u".fulltext"_s;
    ASSERT_EQ(lexora::testing::runCli(grepArgs(db.path(), u"الماء1"_s)).status, 0);
    int round = 0;
    // Killed after a while: in the start, the catch-up, the search, or, with
    // the index gone, the build.
    for (const int micros : {0, 2000, 5000, 10000, 20000, 40000, 80000}) {
        for (const bool rebuild : {false, true}) {
            writeSome(db, ++round);
            if (rebuild)
                QFile::remove(index);
            QProcess grep;
            grep.start(QStringLiteral(LEXORA_CLI), grepArgs(db.path(), u"الماء1"_s));
            ASSERT_TRUE(grep.waitForStarted());
            QThread::usleep(micros);
            ::kill(pid_t(grep.processId()), SIGKILL);
            grep.waitForFinished();
            expectTrueAnswers(db, "killed after " + std::to_string(micros) + " µs" +
                                      (rebuild ? " of a build" : ""));
        }
    }
}

TEST(GrepKilled, AGrepKilledAtEachSyncOfItsCatchUpLeavesATrueIndex) {
    // strace stops the process at the nth fdatasync: inside the index's
    // commit, before or after its journal or its pages reach the disk.
    const QString strace = QStandardPaths::findExecutable(u"strace"_s);
    if (strace.isEmpty() ||
        lexora::testing::runProcess(strace, {u"-o"_s, u"/dev/null"_s, u"true"_s}).status != 0)
        GTEST_SKIP() << "strace cannot trace here";
    TempDatabase db({}, {}, definitions());
    ASSERT_EQ(lexora::testing::runCli(grepArgs(db.path(), u"الماء1"_s)).status, 0);
    int round = 100;
    int killed = 0;
    for (int nth = 1; nth <= 6; ++nth) {
        writeSome(db, ++round);
        const lexora::testing::ProcessOutcome traced = lexora::testing::runProcess(
            strace, QStringList{u"-f"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, u"trace=fdatasync"_s,
                                u"-e"_s, u"inject=fdatasync:signal=SIGKILL:when=%1"_s.arg(nth),
                                QStringLiteral(LEXORA_CLI)} +
                        grepArgs(db.path(), u"الماء1"_s));
        // strace ends by the signal that ended the traced program.
        killed += traced.status == -1;
        expectTrueAnswers(db, "killed at fdatasync " + std::to_string(nth));
    }
    // The catch-up's commit syncs at least the journal and the pages.
    EXPECT_GE(killed, 2);
}

} // namespace
