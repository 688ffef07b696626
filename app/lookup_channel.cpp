/*
 * Carries one word per local datagram from a sending program to a listening window. message() and
 * wordOf() are the two halves of the format, so a change to the prefix has to reach both. send()
 * opens a socket for a single datagram and closes it again. LookupListener binds the path, and its
 * notifier calls readWaiting(), which emits the words wordOf() accepts. No answer goes back: a
 * sender learns that its datagram was handed over, not that the word was taken.
 */
#include "app/lookup_channel.h"

#include "dictionary/store/utf8.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lexora::app {

namespace {

constexpr char kPrefix[] = "lexora-lookup 1\n";
// A word met in text is short; a message this long is no word.
constexpr qsizetype kMostLetters = 200;
// In bytes, where the limit above counts UTF-16 units: 200 of those take at most 600 bytes of
// UTF-8, 616 with the prefix.
constexpr int kLargestDatagram = 4096;

bool addressOf(const QString& path, sockaddr_un& address) {
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // An empty path, which socketPath() gives when it finds no usable folder, is refused here. The
    // >= keeps one byte for the closing zero that unlink and chmod rely on.
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

} // namespace

namespace lookup_channel {

QString socketPath() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !runtime.startsWith('/'))
        return {};
    // The folder must be this user's alone, as the standard wants it.
    struct stat st {};
    // Mode 0700 passes; 0750 does not, since 0750 & 077 leaves 050.
    if (::stat(runtime.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return QFile::decodeName(runtime) + QStringLiteral("/lexora-lookup.socket");
}

QByteArray message(const QString& word) {
    return QByteArray(kPrefix) + word.toUtf8();
}

std::optional<QString> wordOf(const QByteArray& datagram) {
    if (!datagram.startsWith(kPrefix))
        return std::nullopt;
    const QByteArray bytes = datagram.mid(qsizetype(std::strlen(kPrefix)));
    bool damaged = false;
    const QString word = decodeUtf8(bytes, &damaged).trimmed();
    if (damaged || word.isEmpty() || word.size() > kMostLetters)
        return std::nullopt;
    // A newline after the word was trimmed above; one inside it still refuses the whole message.
    for (const QChar c : word)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return word;
}

bool send(const QString& path, const QString& word) {
    sockaddr_un address{};
    if (!addressOf(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const QByteArray bytes = message(word);
    const bool sent = ::sendto(fd, bytes.constData(), size_t(bytes.size()), 0,
                               reinterpret_cast<const sockaddr*>(&address),
                               sizeof address) == ssize_t(bytes.size());
    ::close(fd);
    return sent;
}

} // namespace lookup_channel

LookupListener::LookupListener(const QString& path, QObject* parent)
    : QObject(parent), path_(path) {
    sockaddr_un address{};
    if (!addressOf(path, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // Made with no rights for others from the start, then set to 0600.
    const mode_t before = ::umask(0177);
    int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        // A live window answers at the address; a socket left behind refuses.
        const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Connecting a datagram socket sends nothing, so a live window does not notice the probe.
        const bool alive =
            probe >= 0 &&
            ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0)
            ::close(probe);
        if (!alive) {
            ::unlink(address.sun_path);
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
    }
    ::umask(before);
    if (bound != 0 || ::chmod(address.sun_path, 0600) != 0) {
        ::close(fd);
        return;
    }
    // Set only once the socket is fully ready, so the destructor never removes a path that another
    // window holds.
    fd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readWaiting(); });
}

LookupListener::~LookupListener() {
    if (fd_ < 0)
        return;
    // The notifier goes first, as it must not watch a closed descriptor.
    notifier_.reset();
    ::close(fd_);
    ::unlink(QFile::encodeName(path_).constData());
}

void LookupListener::readWaiting() {
    for (;;) {
        char buffer[kLargestDatagram + 1];
        // MSG_TRUNC returns the datagram's real length: for 5000 bytes n is 5000 though only 4097
        // were copied, so the size check must come before the buffer is read.
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_TRUNC);
        if (n < 0)
            return; // nothing more waiting
        // A datagram larger than the buffer is oversized: dropped.
        if (n > kLargestDatagram)
            continue;
        if (const std::optional<QString> word = lookup_channel::wordOf(QByteArray(buffer, int(n))))
            emit wordArrived(*word);
    }
}

} // namespace lexora::app
