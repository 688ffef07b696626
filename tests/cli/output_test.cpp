// lexora-cli as a whole process against failing output and full disks: a
// real /dev/full, and a real tmpfs filled to its last block (as root; the
// tests skip with a reason otherwise).

#include "tests/support/cli_runner.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_database.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using Outcome = lexora::testing::ProcessOutcome;

Outcome cli(const QStringList& args, const QString& stdoutFile = {}) {
    return lexora::testing::runProcess(QStringLiteral(LEXORA_CLI), args, stdoutFile);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const TempDatabase::Entries kAr2fa = {{u"كتاب"_s, u"کتاب، نامه"_s}, {u"قلم"_s, u"قلم، خودکار"_s}};

TEST(CliOutput, AWriteThatFailsEndsWithStatusTwoAndSaysWhy) {
    TempDatabase db(kAr2fa);
    const QStringList dbArg = {u"--db"_s, db.path()};
    const std::vector<QStringList> commands = {
        dbArg + QStringList{u"list"_s, u"ar2fa"_s},
        dbArg + QStringList{u"filter"_s, u"ar2fa"_s, u"كت"_s},
        dbArg + QStringList{u"search"_s, u"ar2fa"_s, u"كت"_s},
        dbArg + QStringList{u"export"_s, u"ar2fa"_s},
        {u"fold"_s, u"پیکان"_s},
        {u"words"_s, u"کتاب، نامه"_s},
        {u"--help"_s},
    };
    for (const QStringList& args : commands) {
        const Outcome r = cli(args, u"/dev/full"_s);
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(u"cannot write to standard output: the disk is full"))
            << args.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << "one message: " << r.err.toStdString();
    }
}

TEST(CliOutput, AnExportThatDoesNotFitLeavesNoCutFile) {
    LEXORA_FULL_DISK(disk, 256);
    TempDatabase::Entries many;
    for (int i = 0; i < 4000; ++i)
        many.push_back(
            {u"كلمة%1"_s.arg(i),
             u"ترجمه‌ای نسبتاً بلند برای پر کردن دیسک %1"_s.arg(
                 i)});
    TempDatabase db(many);
    const QString fresh = disk.path(u"fresh.tsv"_s), kept = disk.path(u"kept.tsv"_s);
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old export\n");
    old.close();

    for (const QString& target : {fresh, kept}) {
        const Outcome r = cli({u"--db"_s, db.path(), u"export"_s, u"ar2fa"_s, target});
        EXPECT_EQ(r.status, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"the disk is full")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(bytesOf(kept), "old export\n");
    EXPECT_EQ(QDir(disk.path(u"."_s)).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"kept.tsv"_s})
        << "a temporary file was left behind";
}

TEST(CliOutput, ReadingCommandsWorkOnAFullDiskAndAWriteSaysTheDiskIsFull) {
    LEXORA_FULL_DISK(disk, 512);
    TempDatabase db(kAr2fa, {{u"نامه"_s, u"رسالة"_s}});
    const QString copy = disk.path(u"Lexora.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), copy));
    const QStringList on = {u"--db"_s, copy};
    const QStringList reads[] = {
        {u"list"_s, u"ar2fa"_s},
        {u"filter"_s, u"ar2fa"_s, u"كت"_s},
        {u"search"_s, u"fa2ar"_s, u"نا"_s},
        {u"export"_s, u"ar2fa"_s},
    };
    std::vector<Outcome> expected;
    for (const QStringList& args : reads)
        expected.push_back(cli(QStringList{u"--db"_s, db.path()} + args));
    disk.fill();

    for (size_t i = 0; i < std::size(reads); ++i) {
        const Outcome r = cli(on + reads[i]);
        EXPECT_EQ(r.status, 0) << reads[i].join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, expected[i].out) << reads[i].join(u' ').toStdString();
    }
    const QByteArray before = bytesOf(copy);
    const Outcome post = cli(on + QStringList{u"post"_s, u"ar2fa"_s, u"دفتر"_s, u"دفتر"_s});
    EXPECT_EQ(post.status, 2);
    EXPECT_TRUE(post.err.contains(u"is full")) << post.err.toStdString();
    EXPECT_EQ(bytesOf(copy), before);
}

TEST(CliOutput, EachTroubleWithTheDatabaseIsNamed) {
    TempDatabase db(kAr2fa);
    QTemporaryDir dir;
    const QString text = dir.filePath(u"words.txt"_s);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const Outcome foreign = cli({u"--db"_s, text, u"list"_s, u"ar2fa"_s});
    EXPECT_EQ(foreign.status, 2);
    EXPECT_TRUE(foreign.err.contains(u"is not a Lexora dictionary database"))
        << foreign.err.toStdString();

    // Another program in the middle of a write holds the file.
    QProcess holder;
    holder.start(u"sqlite3"_s, {db.path()});
    if (!holder.waitForStarted(5000))
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    holder.write("BEGIN IMMEDIATE; INSERT INTO Lisan (vag) VALUES ('x'); SELECT 'held';\n");
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    const Outcome locked = cli({u"--db"_s, db.path(), u"post"_s, u"ar2fa"_s, u"دفتر"_s, u"دفتر"_s});
    holder.write("ROLLBACK;\n.quit\n");
    holder.waitForFinished(5000);
    EXPECT_EQ(locked.status, 2);
    EXPECT_TRUE(locked.err.contains(u"is locked by another program")) << locked.err.toStdString();
}

TEST(CliOutput, AWriteToAReadOnlyFileSystemSaysSo) {
    LEXORA_FULL_DISK(disk, 512);
    TempDatabase db(kAr2fa);
    const QString copy = disk.path(u"Lexora.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), copy));
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path(u"."_s)).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    const Outcome post = cli({u"--db"_s, copy, u"post"_s, u"ar2fa"_s, u"دفتر"_s, u"دفتر"_s});
    EXPECT_EQ(post.status, 2);
    EXPECT_TRUE(post.err.contains(u"read-only")) << post.err.toStdString();
}

} // namespace
