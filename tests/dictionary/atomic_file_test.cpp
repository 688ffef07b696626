/*
 * Exercises replaceFile() and AtomicFile on real files, links, devices, FIFOs, sockets and a full
 * disk. The tests set up a target in a temporary place, write to it, and then look at up to three
 * things: the content through get(), the kind of file through typeOf(), and the folder's names,
 * where a forgotten temporary file would show. Failures are collected as text through errorOf(),
 * which gives an empty string when nothing was thrown.
 */
#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "tests/support/error_of.h"
#include "tests/support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using lexora::testing::errorOf;

namespace {

using lexora::AtomicFile;
using lexora::replaceFile;

// The marker keeps a file that can't be opened apart from an empty one.
QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The bytes reach the disk when f is destroyed on return, so a caller may read the file straight
// afterwards.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Hidden brings in names that begin with a dot, and System brings in FIFOs, sockets and dangling
// links, which QDir otherwise leaves out.
QStringList names(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// lstat() reports a link as a link instead of following it. The result is 0 when nothing has that
// name.
mode_t typeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST(AtomicFileTest, ReplacesWholeKeepsPermissionsAndFollowsALink) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.txt"), link = dir.filePath("link.txt");
    put(real, "old");
    // 0640 is neither the 0600 usual for temporary files nor the 0644 usual for new ones, so
    // finding it afterwards means it was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));

    replaceFile(link, "new content");

    EXPECT_EQ(get(real), "new content");
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(names(dir.path()), (QStringList{"link.txt", "real.txt"}));
}

// A link in one folder to a file in another: the file is replaced in its own
// folder, whether it exists yet or not, and the links stay links.
TEST(AtomicFileTest, ALinkedFileIsReplacedInItsOwnFolder) {
    QTemporaryDir here, there;
    ASSERT_TRUE(QDir(there.path()).mkdir("sub"));
    put(there.filePath("old.txt"), "old");
    ASSERT_TRUE(QFile::link(there.filePath("sub"), here.filePath("sub-link")));
    // Each case has the link's name in the first folder, the text stored in the link, and the name
    // expected in the second folder.
    const struct {
        const char* link;
        QString to;
        const char* file;
    } cases[] = {
        {"to-old", there.filePath("old.txt"), "old.txt"},
        {"to-new", there.filePath("new.txt"), "new.txt"},
        // Relative, through a link to a folder and out of that folder: the
        // system goes up from where the link leads, not from the link.
        {"relative", "sub-link/../relative.txt", "relative.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QString link = here.filePath(c.link);
        // symlink() stores the target exactly as given, which the relative case needs, and doesn't
        // mind that new.txt isn't there yet.
        ASSERT_EQ(
            ::symlink(QFile::encodeName(c.to).constData(), QFile::encodeName(link).constData()), 0);
        replaceFile(link, QByteArray("written through ") + c.link);
        EXPECT_EQ(typeOf(link), mode_t(S_IFLNK));
        // For the relative case, sub-link leads to sub in the second folder and ".." goes up from
        // there, so relative.txt lands beside sub. Shortening the path as text would have put it
        // in the first folder.
        EXPECT_EQ(get(there.filePath(c.file)), QByteArray("written through ") + c.link);
    }
    EXPECT_EQ(names(here.path()), (QStringList{"relative", "sub-link", "to-new", "to-old"}));
    EXPECT_EQ(names(there.path()), (QStringList{"new.txt", "old.txt", "relative.txt", "sub"}));
}

// A device, FIFO or socket is written into as a stream; the name is left as
// it was, and each failed write is an error.
TEST(AtomicFileTest, DevicesFifosAndSocketsAreWrittenInPlace) {
    // Checked before anything is written, because on a system without these devices the calls
    // below would aim at ordinary names. /dev/full can be opened, but every write to it fails for
    // lack of space.
    for (const char* device : {"/dev/null", "/dev/full"})
        ASSERT_EQ(typeOf(device), mode_t(S_IFCHR)) << device << " is not a device here";

    EXPECT_TRUE(errorOf([] { replaceFile("/dev/null", QByteArray(100000, 'x')); }).isEmpty());
    const QString full = errorOf([] { replaceFile("/dev/full", "anything"); });
    EXPECT_TRUE(full.contains(u"Cannot write /dev/full: the disk is full")) << full.toStdString();

    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray big(1 << 20, 'f'); // more than a pipe holds
    // Opening a FIFO for writing waits for a reader, and the pipe fills long before 1048576 bytes
    // are through, so the reader needs its own thread. A deferred task would start only at get(),
    // after a write that could never end.
    auto reader = std::async(std::launch::async, [&] { return get(fifo); });
    replaceFile(fifo, big);
    EXPECT_EQ(reader.get(), big);
    EXPECT_EQ(typeOf(fifo), mode_t(S_IFIFO));

    const QString socketPath = dir.filePath("socket");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, QFile::encodeName(socketPath).constData());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The socket must be listening before replaceFile() connects, or the connection is refused.
    // The accepting thread may start later, as the connection waits in the queue.
    ASSERT_EQ(::listen(listener, 1), 0);
    auto received = std::async(std::launch::async, [&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        QByteArray all;
        char chunk[65536];
        // read() gives 0 once the writer has closed its end, so received.get() returns only if
        // replaceFile() closes the connection.
        for (ssize_t n; (n = ::read(peer, chunk, sizeof chunk)) > 0;)
            all.append(chunk, n);
        ::close(peer);
        return all;
    });
    replaceFile(socketPath, big);
    EXPECT_EQ(received.get(), big);
    ::close(listener);
    EXPECT_EQ(typeOf(socketPath), mode_t(S_IFSOCK));

    EXPECT_EQ(names(dir.path()), (QStringList{"fifo", "socket"})) << "a temporary file was left";
    for (const char* device : {"/dev/null", "/dev/full"})
        EXPECT_EQ(typeOf(device), mode_t(S_IFCHR)) << device;
}

// A reader that leaves before the end: the write fails with a message, and
// the program lives on (no SIGPIPE) to report it.
TEST(AtomicFileTest, AFifoWhoseReaderLeavesIsAnError) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Returning destroys f and so closes the only reading end. QFile may buffer more than the ten
    // bytes asked for, but a megabyte exceeds that and the pipe together, so the writer is still
    // busy when the reader goes.
    auto reader = std::async(std::launch::async, [&] {
        QFile f(fifo);
        f.open(QIODevice::ReadOnly);
        return f.read(10);
    });
    const QString why = errorOf([&] { replaceFile(fifo, QByteArray(1 << 20, 'f')); });
    EXPECT_EQ(reader.get(), "ffffffffff");
    EXPECT_TRUE(why.contains(u"Broken pipe")) << why.toStdString();
    // A SIGPIPE raised while blocked stays pending and would strike when unblocked, so surviving
    // the write isn't enough: none may be waiting.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "a SIGPIPE is left to arrive later";
}

TEST(AtomicFileTest, AFolderIsRefusedAndLeftAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    put(dir.filePath("folder/inside.txt"), "kept");
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("link")));
    // The link is followed to the folder, so both names must get the same refusal.
    for (const char* name : {"folder", "link"}) {
        const QString why = errorOf([&] { replaceFile(dir.filePath(name), "new"); });
        EXPECT_TRUE(why.contains(u"Is a directory")) << name << ": " << why.toStdString();
    }
    EXPECT_EQ(typeOf(dir.filePath("folder")), mode_t(S_IFDIR));
    EXPECT_EQ(get(dir.filePath("folder/inside.txt")), "kept");
    EXPECT_EQ(names(dir.path()), (QStringList{"folder", "link"}));
}

// A name the program owns (a cache): a link or a FIFO there is replaced by a
// regular file, and nothing is written through it or waits on it.
TEST(AtomicFileTest, ReplacingTheNameItselfNeverWritesThroughIt) {
    QTemporaryDir dir, elsewhere;
    const QString victim = elsewhere.filePath("victim.txt");
    put(victim, "not ours");
    const QString link = dir.filePath("link"), fifo = dir.filePath("fifo");
    ASSERT_TRUE(QFile::link(victim, link));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    AtomicFile::Options options;
    options.replaceTheNameItself = true;
    for (const QString& name : {link, fifo}) {
        // Nobody reads from the FIFO, so an attempt to write into it would hang the test here.
        replaceFile(name, "cache", options);
        EXPECT_EQ(typeOf(name), mode_t(S_IFREG)) << name.toStdString();
        EXPECT_EQ(get(name), "cache");
    }
    EXPECT_EQ(get(victim), "not ours");
    EXPECT_EQ(names(dir.path()), (QStringList{"fifo", "link"}));
}

TEST(AtomicFileTest, AFileNeverCommittedLeavesNothing) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    {
        // The object is destroyed at the end of this block without a commit, and the listing comes
        // after that.
        AtomicFile f(target);
        f.write("half");
    }
    EXPECT_TRUE(names(dir.path()).isEmpty());
}

TEST(AtomicFileTest, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
    LEXORA_FULL_DISK(disk, 256);
    const QString target = disk.path("settings.cfg");
    // The old file is written while there is still room for it.
    put(target, "old settings");
    disk.fill();

    const QString why = errorOf([&] { replaceFile(target, QByteArray(64 * 1024, 'n')); });

    EXPECT_TRUE(why.contains(u"the disk is full")) << why.toStdString();
    EXPECT_TRUE(why.contains(target)) << why.toStdString();
    EXPECT_EQ(get(target), "old settings");
    // The space is freed before the listing, which expects the settings file alone.
    disk.unfill();
    EXPECT_EQ(names(disk.path(".")), QStringList{"settings.cfg"}) << "a temporary file was left";
}

TEST(AtomicFileTest, AWriteCutByAFileSizeLimitIsAnError) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    put(target, "old");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that can
    // be reported.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, since an ordinary user can't raise a hard limit again. Of
    // the 100 bytes, 16 fit and the rest are refused.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString why = errorOf([&] { replaceFile(target, QByteArray(100, 'x')); });
    // The limit is lifted before the checks, because it holds for every file the process writes,
    // test output included.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(get(target), "old");
    EXPECT_EQ(names(dir.path()), QStringList{"out.txt"});
}

} // namespace
