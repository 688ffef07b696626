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

#include <future>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using Outcome = lexora::testing::ProcessOutcome;

// Starts the built program as a child process, with its standard output sent to stdoutFile if one
// is named. These tests need that, as they depend on real file descriptors.
Outcome cli(const QStringList& args, const QString& stdoutFile = {}) {
    return lexora::testing::runProcess(QStringLiteral(LEXORA_CLI), args, stdoutFile);
}

// The marker keeps a file that cannot be opened from comparing equal to an empty one. On a FIFO
// the open blocks until a writer arrives.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const TempDatabase::Entries kAr2fa = {{u"كتاب"_s, u"کتاب، نامه"_s}, {u"قلم"_s, u"قلم، خودکار"_s}};

// Uses lstat, not stat, so a symbolic link is reported as a link and not as what it points to. A
// path that does not exist gives 0, which is none of the S_IF types.
mode_t typeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST(CliOutput, AWriteThatFailsEndsWithStatusTwoAndSaysWhy) {
    TempDatabase db(kAr2fa);
    const QStringList dbArg = {u"--db"_s, db.path()};
    // Their output is only a few lines, which may sit in a buffer until the end, so the failure
    // may first appear when that buffer is flushed. /dev/full opens normally and then fails every
    // write with "no space left".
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
    // A line takes at least 84 bytes in UTF-8, so 4000 of them come to more than 328 KiB. The
    // database they are read from is not on the small disk.
    for (int i = 0; i < 4000; ++i)
        many.push_back(
            {u"كلمة%1"_s.arg(i),
             u"ترجمه‌ای نسبتاً بلند برای پر کردن دیسک %1"_s.arg(
                 i)});
    TempDatabase db(many);
    // One target does not exist yet and the other holds an earlier export: a failure must neither
    // create the first nor damage the second.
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
    // Hidden files are listed as well, since a temporary file may have a name that begins with a
    // dot.
    EXPECT_EQ(QDir(disk.path(u"."_s)).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"kept.tsv"_s})
        << "a temporary file was left behind";
}

// Only a regular file is replaced through a temporary file: a device or FIFO
// is written into, a link leads to the file replaced, a folder is refused.
// Each name is what it was afterwards.
TEST(CliOutput, AnExportGoesIntoWhatItsFileNameIs) {
    // Checked before anything is written: if one of these were a regular file, the cases below
    // would not be testing a device.
    for (const char* device : {"/dev/null", "/dev/full", "/dev/stdout"})
        ASSERT_NE(typeOf(QString::fromLatin1(device)), mode_t(S_IFREG)) << device;
    TempDatabase db(kAr2fa);
    const QStringList exportTo = {u"--db"_s, db.path(), u"export"_s, u"ar2fa"_s};
    // Without a file name the export goes to standard output; this text is the reference for every
    // target that can be read back.
    const QByteArray text = cli(exportTo).out;
    ASSERT_TRUE(text.contains("كتاب")) << text.constData();

    // The link and the file it names are in different folders, so the listing of the second shows
    // whether anything was left beside the real file. The linked file does not exist yet, and the
    // export has to create it through the link.
    QTemporaryDir here, there;
    const QString fifo = here.filePath(u"fifo"_s), link = here.filePath(u"link"_s),
                  linked = there.filePath(u"export.txt"_s), folder = here.filePath(u"folder"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(linked, link));
    ASSERT_TRUE(QDir(here.path()).mkdir(u"folder"_s));

    // The type is what lstat must report after the export. /dev/stdout is itself a symbolic link,
    // hence S_IFLNK.
    const struct {
        QString target;
        mode_t type;
        int status;
        const char16_t* says;
    } cases[] = {
        {u"/dev/null"_s, S_IFCHR, 0, u""},
        {u"/dev/full"_s, S_IFCHR, 2, u"Cannot write /dev/full: the disk is full"},
        {u"/dev/stdout"_s, S_IFLNK, 0, u""},
        {fifo, S_IFIFO, 0, u""},
        {link, S_IFLNK, 0, u""},
        {folder, S_IFDIR, 2, u"Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        std::future<QByteArray> reader;
        // Opening a FIFO for writing waits for a reader, so the reader has to be running in its
        // own thread before the program starts, or the program would hang.
        if (c.target == fifo)
            reader = std::async(std::launch::async, [&] { return bytesOf(fifo); });
        const Outcome r = cli(exportTo + QStringList{c.target});
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.says))) << r.err.toStdString();
        EXPECT_EQ(typeOf(c.target), c.type);
        if (c.target == u"/dev/stdout"_s) {
            EXPECT_EQ(r.out, text);
        }
        // Only the FIFO case has a reader; get() waits until it has read to the end.
        if (reader.valid()) {
            EXPECT_EQ(reader.get(), text);
        }
    }
    EXPECT_EQ(bytesOf(linked), text);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QDir(there.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"export.txt"_s});
    // Looked at once more after all the exports. Renaming a temporary file over the name would
    // have put a regular file in place of the device.
    for (const char* device : {"/dev/null", "/dev/full"})
        EXPECT_EQ(typeOf(QString::fromLatin1(device)), mode_t(S_IFCHR)) << device;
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
    // The expected output comes from the original database, which is on a disk with room.
    std::vector<Outcome> expected;
    for (const QStringList& args : reads)
        expected.push_back(cli(QStringList{u"--db"_s, db.path()} + args));
    // The copy is already in place, so from here on a command that needs even one new block on
    // this disk fails.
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
    // The refused post must leave the file as it was, byte for byte.
    EXPECT_EQ(bytesOf(copy), before);
}

TEST(CliOutput, EachTroubleWithTheDatabaseIsNamed) {
    TempDatabase db(kAr2fa);
    QTemporaryDir dir;
    const QString text = dir.filePath(u"words.txt"_s);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text without SQLite's file header, so it exists and can be read but is no database.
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
    // BEGIN IMMEDIATE takes the write lock at once. The SELECT prints a word only after that, so
    // waiting for output below proves the lock is held before the post is tried.
    holder.write("BEGIN IMMEDIATE; INSERT INTO Lisan (vag) VALUES ('x'); SELECT 'held';\n");
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    // A post, because readers may still be let in while another program holds this lock.
    const Outcome locked = cli({u"--db"_s, db.path(), u"post"_s, u"ar2fa"_s, u"دفتر"_s, u"دفتر"_s});
    // Released before the checks, so that the shell ends and its own insert is undone whatever the
    // result was.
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
    // Remounts the same file system read-only, which is possible only after the copy has been
    // written. For a remount the source and type are ignored, so both are null.
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path(u"."_s)).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    const Outcome post = cli({u"--db"_s, copy, u"post"_s, u"ar2fa"_s, u"دفتر"_s, u"دفتر"_s});
    EXPECT_EQ(post.status, 2);
    EXPECT_TRUE(post.err.contains(u"read-only")) << post.err.toStdString();
}

} // namespace
