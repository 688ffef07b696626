#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace lexora::testing {

// A real, tiny file system of its own: a tmpfs mounted on a temporary
// folder, which fill() then makes full to the last block, so writes fail
// with ENOSPC exactly as on a full disk. Mounting needs root; without it,
// skipReason() says so and tests skip.
class FullDisk {
public:
    explicit FullDisk(int kib = 1024) {
        if (::geteuid() != 0) {
            skipReason_ = "mounting a small file system needs root";
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0777";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            skipReason_ = QByteArray("mounting a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~FullDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QByteArray& skipReason() const { return skipReason_; }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Takes every free block with a filler file.
    void fill() const {
        const int fd = ::open(QFile::encodeName(path(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        const QByteArray block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        // The last partial block.
        while (fd >= 0 && ::write(fd, block.constData(), 1) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }
    void unfill() const { QFile::remove(path(QStringLiteral(".filler"))); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QByteArray skipReason_;
};

} // namespace lexora::testing

// Declares `var` as a mounted FullDisk (not yet filled), or skips the test.
#define LEXORA_FULL_DISK(var, kib)                                                                 \
    ::lexora::testing::FullDisk var(kib);                                                          \
    if (!var.mounted())                                                                            \
        GTEST_SKIP() << var.skipReason().constData();
