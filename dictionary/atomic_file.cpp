#include "dictionary/atomic_file.h"

#include "dictionary/store/file_trouble.h"

#include "dictionary/lexora_error.h"
#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A FIFO or socket whose reader has gone raises SIGPIPE at the next write,
// which would end the program without a word; the write's EPIPE is reported
// like any other failure instead. The signal is held back in this thread only
// for the write, and the one it raised is taken so it is never delivered late.
bool writeStream(int fd, const char* data, qsizetype size, int* error) {
    sigset_t pipeSignal, old, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    const bool written = writeAll(fd, data, size, error);
    if (!written && *error == EPIPE && !alreadyPending) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return written;
}

// The file at the end of a chain of links, which may not exist yet: the
// rename must replace that one, in its own folder, for the links to stay
// links. A name that is no link comes back as it is.
QString linkedFile(const QString& path) {
    QByteArray name = native(path);
    bool followed = false;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        QByteArray to(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(name.constData(), to.data(), size_t(to.size()));
        if (n <= 0)
            break;
        to.truncate(n);
        const qsizetype slash = name.lastIndexOf('/');
        name = to.startsWith('/') || slash < 0 ? to : name.left(slash + 1) + to;
        followed = true;
    }
    if (!followed)
        return path;
    // A relative link may climb out of a folder that is itself a link
    // ("dir/../x"), which only the system resolves right; the folder's real
    // path is what the temporary file and the rename use.
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : name.left(std::max<qsizetype>(slash, 1));
    if (char* real = ::realpath(folder.constData(), nullptr)) {
        QByteArray resolved(real);
        std::free(real);
        if (!resolved.endsWith('/'))
            resolved += '/';
        name = resolved + name.mid(slash + 1);
    }
    return QFile::decodeName(name);
}

} // namespace

QString systemErrorText(int error) {
    return QString::fromStdString(plain::systemErrorText(error, &translated));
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
    const QByteArray name = native(target);
    struct stat st {};
    bool regular = false;
    if (options_.replaceTheNameItself) {
        if (::lstat(name.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                fail(EISDIR);
            regular = S_ISREG(st.st_mode);
        }
    } else if (::stat(name.constData(), &st) == 0) {
        // What the name leads to decides, through any links: /dev/stdout is
        // a link to whatever standard output is (a pipe, a terminal, a file).
        if (S_ISDIR(st.st_mode))
            fail(EISDIR);
        if (!S_ISREG(st.st_mode)) {
            openStream(st.st_mode & S_IFMT);
            return;
        }
        regular = true;
        target_ = linkedFile(target);
    } else if (errno == ENOENT) {
        // No file yet, or a link to a file not made yet.
        target_ = linkedFile(target);
    } else {
        fail(errno);
    }
    if (regular && ::access(native(target_).constData(), W_OK) != 0) {
        // A rename would replace a file its owner made read-only.
        fail(errno == EACCES || errno == EPERM ? EACCES : errno);
    }
    openTemporary();
}

void AtomicFile::openStream(unsigned fileType) {
    stream_ = true;
    const QByteArray name = native(target_);
    int fd = -1;
    if (fileType == S_IFSOCK) {
        // A socket's name is reached by connecting to it, not by opening it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            fail(ENAMETOOLONG);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            fail(errno);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            const int error = errno;
            ::close(fd);
            fail(error);
        }
    } else {
        // Never truncated: a device or FIFO has nothing to cut, and a
        // terminal must not become this program's controlling one.
        do
            fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            fail(errno);
    }
    fd_ = fd;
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
    const bool written = stream_ ? writeStream(fd_, bytes.constData(), bytes.size(), &error)
                                 : writeAll(fd_, bytes.constData(), bytes.size(), &error);
    if (!written)
        fail(error);
}

void AtomicFile::commit() {
    if (stream_) {
        // What was written has gone to the device or the reader; there is
        // nothing to flush or rename.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            fail(errno);
        committed_ = true;
        return;
    }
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
    // The old file's permissions; a stray at a name replaced as such (a
    // FIFO, a link) passes on none.
    struct stat st {};
    const mode_t mode = ::lstat(native(target_).constData(), &st) == 0 && S_ISREG(st.st_mode)
                            ? (st.st_mode & 07777)
                            : newFileMode();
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
