#include "dictionary/store/file_trouble.h"

#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace lexora {

FileTrouble classifyFileTrouble(int extendedCode, int systemError) {
    // The system's reason decides first: SQLite files a full disk met while
    // growing its shared-memory index as an I/O error.
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return FileTrouble::DiskFull;
    case EROFS:
        return FileTrouble::ReadOnly;
    case EIO:
        return FileTrouble::IoError;
    default:
        break;
    }
    switch (extendedCode & 0xff) {
    case SQLITE_FULL:
        return FileTrouble::DiskFull;
    case SQLITE_IOERR:
        return FileTrouble::IoError;
    case SQLITE_READONLY:
        return FileTrouble::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileTrouble::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return FileTrouble::NotADictionary;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        if (systemError == EACCES || systemError == EPERM)
            return FileTrouble::ReadOnly;
        return FileTrouble::Other;
    default:
        return FileTrouble::Other;
    }
}

namespace {

// Whether reading the whole file fails with an input/output error.
bool diskFailsToRead(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EIO;
    static constexpr size_t kChunk = size_t(1) << 20;
    std::vector<char> buffer(kChunk);
    bool failed = false;
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), kChunk, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failed = errno == EIO;
            break;
        }
        if (got == 0)
            break;
        at += got;
    }
    ::close(fd);
    return failed;
}

} // namespace

FileTrouble classifyFileTrouble(int extendedCode, int systemError, const QString& path) {
    const FileTrouble trouble = classifyFileTrouble(extendedCode, systemError);
    if (trouble == FileTrouble::NotADictionary && !path.isEmpty() && diskFailsToRead(path))
        return FileTrouble::IoError;
    return trouble;
}

bool fileAndFolderWritable(const QString& path) {
    const QFileInfo info(path);
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
}

QString describeFileTrouble(FileTrouble trouble, const QString& path, const QString& engineText) {
    QString sentence;
    switch (trouble) {
    case FileTrouble::DiskFull:
        sentence = lexora::tr("The disk holding %1 is full");
        break;
    case FileTrouble::IoError:
        sentence = lexora::tr("The disk reported an input/output error on %1");
        break;
    case FileTrouble::ReadOnly:
        sentence = lexora::tr("%1 is read-only here: it or its folder may not be written");
        break;
    case FileTrouble::Locked:
        sentence = lexora::tr("%1 is locked by another program");
        break;
    case FileTrouble::NotADictionary:
        sentence = lexora::tr("%1 is not a Lexora dictionary database");
        break;
    case FileTrouble::Other:
        sentence = lexora::tr("The dictionary database %1 cannot be used");
        break;
    }
    sentence = sentence.arg(path);
    if (!engineText.isEmpty())
        sentence += QStringLiteral(" (%1)").arg(engineText);
    return sentence + u'.';
}

} // namespace lexora
