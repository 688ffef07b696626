#include "dictionary/store/file_trouble.h"

#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

std::optional<QByteArray> readThroughConnection(sqlite3* db, qint64 offset, qint64 length) {
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return std::nullopt;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return std::nullopt;
    const qint64 n = std::clamp<qint64>(size - offset, 0, length);
    QByteArray bytes(n, Qt::Uninitialized);
    if (n > 0 && file->pMethods->xRead(file, bytes.data(), int(n), offset) != SQLITE_OK)
        return std::nullopt;
    return bytes;
}

namespace {

// Whether reading the whole file fails with an input/output error.
bool diskFailsToRead(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    static constexpr int kChunk = 1 << 20;
    std::vector<char> buffer(kChunk);
    for (sqlite3_int64 at = 0; at < size; at += kChunk) {
        const int n = int(std::min<sqlite3_int64>(kChunk, size - at));
        const int rc = file->pMethods->xRead(file, buffer.data(), n, at);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            return (rc & 0xff) == SQLITE_IOERR;
    }
    return false;
}

} // namespace

FileTrouble classifyFileTrouble(int extendedCode, int systemError, sqlite3* db) {
    const FileTrouble trouble = classifyFileTrouble(extendedCode, systemError);
    if (trouble == FileTrouble::NotADictionary && db && diskFailsToRead(db))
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
