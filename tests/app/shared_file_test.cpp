// The window and other programs on one database file at the same time:
// lexora-cli run as real child processes while the window is open.

#include "tests/app/window_test_support.h"
#include "tests/support/save_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace lexora::app::testing {
namespace {

// Whether this process holds a POSIX lock on the file, as /proc/locks
// lists them: "1: POSIX  ADVISORY  READ 1234 fd:01:5678 1073741826 ...".
bool holdsLockOn(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = QByteArray::number(::getpid());
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 6 && f[1] == "POSIX" && f[4] == pid && f[5].endsWith(inode))
            return true;
    }
    return false;
}

// Files of this process that were deleted while open ("... (deleted)").
QStringList deletedOpenFiles() {
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(QLatin1String(" (deleted)")))
            out << target;
    }
    return out;
}

struct CliRun {
    int status;
    QString out;
    QString err;
};

CliRun cli(const QString& db, QStringList args) {
    args.prepend(db);
    args.prepend(QStringLiteral("--db"));
    QProcess p;
    p.start(QStringLiteral(LEXORA_CLI), args);
    const bool ended = p.waitForFinished(60000);
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class SharedFileTest : public WindowTest {
protected:
    // The window as the program starts it: the first dictionary painted from
    // its first rows, the others read on the reader's thread.
    TMainForm& openAsProgram(const TempDatabase& db) {
        form = std::make_unique<TMainForm>(db.folder(), QCoreApplication::applicationFilePath(),
                                           UserFiles{db.folder(), QString(), true, QString()},
                                           nullptr, TMainForm::kFirstPageRows);
        bool allOpen = false;
        form->onAllOpen = [&allOpen] { allOpen = true; };
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return allOpen; }, 20000));
        form->onAllOpen = nullptr;
        return *form;
    }
    // What the window shows after it comes back to the front.
    void activate() {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &e);
    }
};

TEST_F(SharedFileTest, TheWindowKeepsItsLocksAndNoSaveIsLostWhileLexoraCliWorks) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan(), sampleSihah());
    TMainForm& w = openAsProgram(db);
    ASSERT_TRUE(holdsLockOn(db.path())) << "after the start and the reader's tables";
    w.N12->trigger(); // editing on

    int commands = 0;
    int windowSaves = 0;
    int cliSaves = 0;
    QStringList windowWords, cliWords;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const QString n = QString::number(round);
        // The window saves an entry; its synchronisation writes fa2ar too.
        const QString ours = QStringLiteral("نهر") + n;
        const QString oursFa = QStringLiteral("رود") + n;
        lexora::testing::saveEntry(w.store.ADOTable2, ours, oursFa);
        ++windowSaves;
        windowWords << ours;

        const QString theirs = QStringLiteral("شمس") + n;
        const CliRun runs[] = {
            cli(db.path(), {QStringLiteral("list"), QStringLiteral("Lisan")}),
            cli(db.path(), {QStringLiteral("search"), QStringLiteral("ar2fa"), ours}),
            cli(db.path(), {QStringLiteral("grep"), QStringLiteral("fa2ar"), ours}),
            cli(db.path(), {QStringLiteral("post"), QStringLiteral("ar2fa"), theirs,
                            QStringLiteral("خورشید") + n}),
        };
        commands += int(std::size(runs));
        ++cliSaves;
        cliWords << theirs;
        for (const CliRun& r : runs)
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The other programs see the window's save.
        EXPECT_TRUE(runs[1].out.startsWith(ours + u'\t' + oursFa)) << runs[1].out.toStdString();
        EXPECT_TRUE(runs[2].out.contains(oursFa)) << runs[2].out.toStdString();

        EXPECT_TRUE(holdsLockOn(db.path()));
        EXPECT_EQ(deletedOpenFiles(), QStringList());
        EXPECT_TRUE(QFileInfo::exists(db.path() + QStringLiteral("-wal")));
        // The window sees the CLI's save once it is active again.
        activate();
        EXPECT_TRUE(w.store.ADOTable2.locate(u"vag", theirs)) << theirs.toStdString();
        EXPECT_EQ(w.store.ADOTable2.text(u"tarjome"), QStringLiteral("خورشید") + n);
    }
    form.reset(); // the window closes

    const CliRun all = cli(db.path(), {QStringLiteral("list"), QStringLiteral("ar2fa")});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    for (const QString& word : windowWords + cliWords)
        EXPECT_TRUE(all.out.contains(word + u'\t')) << word.toStdString();
    EXPECT_EQ(all.out.count(u'\n'), int(sampleAr2fa().size()) + windowSaves + cliSaves);
    EXPECT_EQ(cli(db.path(), {QStringLiteral("list"), QStringLiteral("fa2ar")})
                  .out.count(QStringLiteral("رود")),
              windowSaves);
    EXPECT_EQ(db.queryText(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    std::printf("[ shared file ] %d lexora-cli commands (%d saves), %d window saves: "
                "nothing lost\n",
                commands, cliSaves, windowSaves);
}

// A window that only reads meets another program's changes when it becomes
// active, and before a full-text search shows its hits: here the other
// program deleted the last entry and added one, and the file reused the id.
TEST_F(SharedFileTest, AWindowThatOnlyReadsTakesInOtherProgramsChangesOnItsRow) {
    const struct {
        const char* way;
        bool search;
    } ways[] = {{"becoming active", false}, {"a full-text search", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        form.reset();
        TempDatabase db(sampleAr2fa(), sampleFa2ar());
        TMainForm& w = open(db);
        if (way.search) // the index is built while the file is as it was
            w.showFullTextResults(QStringLiteral("خانه"));
        else
            ASSERT_TRUE(w.store.ADOTable2.locate(u"vag", QStringLiteral("قلم")));
        const qint64 last = db.queryText(QStringLiteral("SELECT max(id) FROM ar2fa")).toLongLong();
        db.exec(QStringLiteral("DELETE FROM ar2fa WHERE id=%1").arg(last));
        ASSERT_EQ(cli(db.path(), {QStringLiteral("post"), QStringLiteral("ar2fa"),
                                  QStringLiteral("عشرة"), QStringLiteral("دهگان")})
                      .status,
                  0);
        ASSERT_EQ(
            db.queryText(QStringLiteral("SELECT id FROM ar2fa WHERE vag='عشرة'")).toLongLong(),
            last);
        if (way.search) {
            w.showFullTextResults(QStringLiteral("دهگان"));
            ASSERT_EQ(shown()->rowCount(), 1);
            EXPECT_EQ(currentHeadword(), QStringLiteral("عشرة"));
            EXPECT_EQ(shown()->text(u"tarjome"), QStringLiteral("دهگان"));
            continue;
        }
        activate();
        EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
        EXPECT_EQ(w.store.ADOTable2.rowCount(), int(sampleAr2fa().size()));
        EXPECT_TRUE(w.store.ADOTable2.locate(u"vag", QStringLiteral("عشرة")));
        EXPECT_EQ(w.store.ADOTable2.text(u"tarjome"), QStringLiteral("دهگان"));
    }
}

// The user saves another entry while the synchronisation of a first one
// pauses after an append: that entry is carried over too, once the first
// synchronisation ends, and both are in the file.
TEST_F(SharedFileTest, AnEntrySavedDuringAPauseOfTheSynchronisationIsCarriedOver) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.N12->trigger();
    bool saved = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (saved || !w.sync.Syncing)
            return;
        saved = true;
        lexora::testing::saveEntry(w.store.ADOTable2, QStringLiteral("بيت"),
                                   QStringLiteral("خانه، منزل"));
    });
    during.start(0);
    lexora::testing::saveEntry(w.store.ADOTable2, QStringLiteral("قلم"),
                               QStringLiteral("خودکار، مداد"));
    during.stop();
    ASSERT_TRUE(saved) << "the pause never came";
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(db.queryText(QStringLiteral("SELECT tarjome FROM fa2ar WHERE vag='مداد'")),
              QStringLiteral("قلم"));
    EXPECT_EQ(db.queryText(QStringLiteral("SELECT tarjome FROM fa2ar WHERE vag='منزل'")),
              QStringLiteral("بيت"));
    EXPECT_EQ(db.queryText(QStringLiteral("SELECT flaq||cat FROM ar2fa WHERE vag='بيت'")),
              QStringLiteral("11"));
    EXPECT_FALSE(w.sync.Syncing);
}

} // namespace
} // namespace lexora::app::testing
