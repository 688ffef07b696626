#include "dictionary/atomic_file.h"

#include "dictionary/lexora_error.h"
#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lexora {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The mode a new file gets: what an ordinary create gives under the umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const char* data, qsizetype size, int* error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

QString systemErrorText(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return lexora::tr("the disk is full (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    case EIO:
        return lexora::tr("the disk reported an input/output error");
    case EROFS:
        return lexora::tr("the file system is read-only");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

void syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot flush a folder (EINVAL); the rename is made
    // all the same, so there is nothing more to do about it.
    ::fsync(fd);
    ::close(fd);
}

AtomicFile::AtomicFile(const QString& target) : AtomicFile(target, Options{}) {}

AtomicFile::AtomicFile(const QString& target, Options options)
    : target_(target), options_(std::move(options)) {
    const QFileInfo info(target);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target_ = info.canonicalFilePath();
    const QFileInfo real(target_);
    if (real.exists() && ::access(native(target_).constData(), W_OK) != 0) {
        // A rename would replace a file its owner made read-only.
        fail(errno == EACCES || errno == EPERM ? EACCES : errno);
    }
    openTemporary();
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !inPlace_ && !tempName_.isEmpty())
        ::unlink(tempName_.constData());
}

void AtomicFile::fail(int error) const {
    QString text = error == EACCES && QFileInfo::exists(target_) && !inPlace_ &&
                           ::access(native(target_).constData(), W_OK) != 0
                       ? lexora::tr("the file is read-only")
                       : systemErrorText(error);
    const QString name = options_.what.isEmpty() ? target_ : options_.what + u' ' + target_;
    throw Error(lexora::tr("Cannot write %1: %2").arg(name, text));
}

void AtomicFile::openTemporary() {
    const QFileInfo info(target_);
    QByteArray pattern = native(info.absolutePath() + QLatin1String("/.") + info.fileName() +
                                QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        fd_ = fd;
        tempName_ = pattern;
        return;
    }
    const int error = errno;
    if (options_.inPlaceWhenFolderRefuses && (error == EACCES || error == EPERM) && info.exists()) {
        // The folder is locked but the file is not: write into the file
        // itself, as a plain rewrite would.
        const int direct = ::open(native(target_).constData(), O_WRONLY | O_CLOEXEC);
        if (direct >= 0) {
            fd_ = direct;
            inPlace_ = true;
            return;
        }
    }
    fail(error);
}

void AtomicFile::write(const QByteArray& bytes) {
    int error = 0;
    if (!writeAll(fd_, bytes.constData(), bytes.size(), &error))
        fail(error);
}

void AtomicFile::commit() {
    if (inPlace_) {
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd_, end) != 0 || ::fsync(fd_) != 0)
            fail(errno);
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            fail(errno);
        committed_ = true;
        return;
    }
    struct stat st {};
    const mode_t mode =
        ::stat(native(target_).constData(), &st) == 0 ? (st.st_mode & 07777) : newFileMode();
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0)
        fail(errno);
    // close() can report the last write's failure on some file systems.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(tempName_.constData(), native(target_).constData()) != 0)
        fail(errno);
    committed_ = true;
    syncFolder(QFileInfo(target_).absolutePath());
}

void replaceFile(const QString& target, const QByteArray& bytes,
                 const AtomicFile::Options& options) {
    AtomicFile file(target, options);
    file.write(bytes);
    file.commit();
}

void replaceFile(const QString& target, const QByteArray& bytes) {
    replaceFile(target, bytes, AtomicFile::Options{});
}

void moveIntoPlace(const QString& from, const QString& target, unsigned permissions) {
    const QByteArray src = native(from);
    auto fail = [&](int error) {
        throw Error(lexora::tr("Cannot put %1 in place of %2: %3")
                        .arg(from, target, systemErrorText(error)));
    };
    const int fd = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    const bool flushed = ::fchmod(fd, mode_t(permissions & 07777)) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!flushed)
        fail(error);
    if (::rename(src.constData(), native(target).constData()) != 0)
        fail(errno);
    syncFolder(QFileInfo(target).absolutePath());
}

} // namespace lexora
