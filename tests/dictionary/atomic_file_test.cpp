#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "tests/support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using lexora::AtomicFile;
using lexora::replaceFile;

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList names(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const lexora::Error& e) {
        return e.message();
    }
    return {};
}

TEST(AtomicFileTest, ReplacesWholeKeepsPermissionsAndFollowsALink) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.txt"), link = dir.filePath("link.txt");
    put(real, "old");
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

TEST(AtomicFileTest, AFileNeverCommittedLeavesNothing) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    {
        AtomicFile f(target);
        f.write("half");
    }
    EXPECT_TRUE(names(dir.path()).isEmpty());
}

TEST(AtomicFileTest, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
    LEXORA_FULL_DISK(disk, 256);
    const QString target = disk.path("settings.cfg");
    put(target, "old settings");
    disk.fill();

    const QString why = errorOf([&] { replaceFile(target, QByteArray(64 * 1024, 'n')); });

    EXPECT_TRUE(why.contains(u"the disk is full")) << why.toStdString();
    EXPECT_TRUE(why.contains(target)) << why.toStdString();
    EXPECT_EQ(get(target), "old settings");
    disk.unfill();
    EXPECT_EQ(names(disk.path(".")), QStringList{"settings.cfg"}) << "a temporary file was left";
}

TEST(AtomicFileTest, AWriteCutByAFileSizeLimitIsAnError) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    put(target, "old");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString why = errorOf([&] { replaceFile(target, QByteArray(100, 'x')); });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(get(target), "old");
    EXPECT_EQ(names(dir.path()), QStringList{"out.txt"});
}

} // namespace
