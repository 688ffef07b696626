#include "app/settings/settings_file.h"

#include "dictionary/lexora_error.h"
#include "dictionary/program_paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lexora::settings {
namespace {

[[noreturn]] void cannotWrite(const QString& file, int error) {
    throw Error(QStringLiteral("Cannot write the settings file %1: %2")
                    .arg(file, QString::fromLocal8Bit(std::strerror(error))));
}

// Writes the bytes to a temporary file in the same folder and renames it over
// the target, so the target is at every moment either the old file or the
// whole new one. Every write, the flush to disk and the close are checked:
// a short write (a full disk, a size limit) must not be renamed into place.
void replaceFile(const QString& target, const QByteArray& bytes) {
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QLatin1String("/.") +
                                           info.fileName() + QLatin1String(".XXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        cannotWrite(target, errno);

    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(pattern.constData());
        cannotWrite(target, error);
    };
    // Keep an existing file's permissions; a new one gets the usual ones.
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        fail(errno);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        cannotWrite(target, error);
    }
    if (::rename(pattern.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(pattern.constData());
        cannotWrite(target, error);
    }
}

} // namespace

SettingsFile::SettingsFile(QString folder, QByteArray codeSet)
    : folder_(std::move(folder)), codeSet_(std::move(codeSet)) {}

QString SettingsFile::path() const {
    // resolveIgnoringCase keeps the asked spelling when nothing matches, so a
    // new file is created as the reader spells it.
    return resolveIgnoringCase(folder_, QString::fromUtf16(kFileName));
}

void SettingsFile::read(Values& values) {
    const QString file = path();
    if (!QFileInfo::exists(file)) {
        values.MojamType = kFirstRunMojamType;
        values.FarsiUi = false;
        loadedText_.clear();
        read_ = true;
        return;
    }

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open the settings file %1 for reading: %2")
                        .arg(file, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw Error(
            QStringLiteral("Cannot read the settings file %1: %2").arg(file, in.errorString()));

    loadedText_ = decodeText(bytes, codeSet_);
    // From here on the file is ours to rewrite, whatever its lines hold.
    read_ = true;
    applyLines(splitLines(loadedText_), values, file);
}

bool SettingsFile::write(const Values& values) {
    const QString file = path();
    const QFileInfo existing(file);
    if (!read_ && existing.exists())
        return false;

    // A rename would replace a file its owner made read-only; refuse as
    // writing into it would.
    if (existing.exists() && !existing.isWritable())
        throw Error(
            QStringLiteral("Cannot write the settings file %1: the file is read-only").arg(file));

    // A link stays a link: the file it points to is the one replaced.
    QString target = file;
    if (existing.isSymLink() && !existing.canonicalFilePath().isEmpty())
        target = existing.canonicalFilePath();
    replaceFile(target, encode(values, codeSet_));
    return true;
}

} // namespace lexora::settings
