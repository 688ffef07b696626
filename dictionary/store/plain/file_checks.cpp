/*
 * Tells what kind of database a file holds and why it cannot be used, and puts the reasons into
 * translated sentences. SQLite and system error codes are first reduced to a FileTrouble, which
 * describeFileTrouble turns into text; engineFailureText does both for a connection whose last
 * call failed, so it has to run before another call on that connection replaces the error. Bytes
 * of an open database are read through SQLite's own file object. No state is kept between calls.
 */
#include "dictionary/store/plain/file_checks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace lexora::plain {

FileHeader classifyHeader(std::string_view head) noexcept {
    FileHeader h;
    // The kind keeps its default when no signature matches. The Access signature starts after four
    // bytes, so it needs 4 + 15 = 19 bytes of the head.
    if (head.empty()) {
        h.kind = FileHeader::Kind::Empty;
    } else if (head.size() >= 19 && (head.substr(4, 15) == "Standard Jet DB" ||
                                     head.substr(4, 15) == "Standard ACE DB")) {
        h.kind = FileHeader::Kind::Access;
    } else if (head.substr(0, 16) == std::string_view("SQLite format 3\0", 16)) {
        h.kind = FileHeader::Kind::Sqlite;
        // Bytes 18 and 19 of an SQLite header are the write and read format versions, and 2 in
        // both means write-ahead logging. A head shorter than 20 bytes leaves the flag at its
        // default.
        h.wal = head.size() > 19 && head[18] == 2 && head[19] == 2;
    }
    return h;
}

// On POSIX systems, closing a second descriptor of the file would drop the locks this process
// holds on it through SQLite, so the read borrows the connection's file object, which stays owned
// by SQLite.
std::optional<std::string> readThroughConnection(sqlite3* db, std::int64_t offset,
                                                 std::int64_t length) {
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return std::nullopt;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return std::nullopt;
    // The request is cut to what the file holds: with 100 bytes, offset 90 and length 20 give 10
    // bytes. An offset past the end gives an empty string, not nullopt, which is kept for
    // failures.
    const std::int64_t n = std::clamp<std::int64_t>(size - offset, 0, length);
    std::string bytes(size_t(n), '\0');
    if (n > 0 && file->pMethods->xRead(file, bytes.data(), int(n), offset) != SQLITE_OK)
        return std::nullopt;
    return bytes;
}

bool fileAndFolderWritable(const std::string& path) {
    const size_t slash = path.rfind('/');
    // For a file directly under the root the slash is at 0, and the minimum of 1 keeps "/" as the
    // folder. The folder matters because SQLite creates its journal files beside the database.
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
    return ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

FileTrouble classifyFileTrouble(int extendedCode, int systemError) noexcept {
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
    // The low byte of an extended code is its primary code, so every kind of I/O error lands in
    // the SQLITE_IOERR case.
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
        // Failing to open says little by itself; only a permission error from the system makes it
        // ReadOnly.
        if (systemError == EACCES || systemError == EPERM)
            return FileTrouble::ReadOnly;
        return FileTrouble::Other;
    default:
        return FileTrouble::Other;
    }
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
    // Reads go in steps of 1 MiB, so memory use stays the same whatever the size of the file.
    static constexpr int kChunk = 1 << 20;
    std::vector<char> buffer(kChunk);
    for (sqlite3_int64 at = 0; at < size; at += kChunk) {
        const int n = int(std::min<sqlite3_int64>(kChunk, size - at));
        const int rc = file->pMethods->xRead(file, buffer.data(), n, at);
        // A short read only means that the file ended before the expected size, so the loop goes
        // on. Any other failure ends it, and counts only if its primary code is an I/O error.
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            return (rc & 0xff) == SQLITE_IOERR;
    }
    return false;
}

} // namespace

FileTrouble classifyFileTrouble(int extendedCode, int systemError, sqlite3* db) {
    // A failing disk can look like a damaged database, so that verdict alone is checked again by
    // reading the file. The other verdicts skip this, since it may read the whole file.
    const FileTrouble trouble = classifyFileTrouble(extendedCode, systemError);
    if (trouble == FileTrouble::NotADictionary && db && diskFailsToRead(db))
        return FileTrouble::IoError;
    return trouble;
}

std::string describeFileTrouble(FileTrouble trouble, std::string_view path,
                                std::string_view engineText, Translate language) {
    const char* sentence = nullptr;
    switch (trouble) {
    case FileTrouble::DiskFull:
        sentence = QT_TRANSLATE_NOOP("lexora", "The disk holding %1 is full");
        break;
    case FileTrouble::IoError:
        sentence = QT_TRANSLATE_NOOP("lexora", "The disk reported an input/output error on %1");
        break;
    case FileTrouble::ReadOnly:
        sentence = QT_TRANSLATE_NOOP("lexora",
                                     "%1 is read-only here: it or its folder may not be written");
        break;
    case FileTrouble::Locked:
        sentence = QT_TRANSLATE_NOOP("lexora", "%1 is locked by another program");
        break;
    case FileTrouble::NotADictionary:
        sentence = QT_TRANSLATE_NOOP("lexora", "%1 is not a Lexora dictionary database");
        break;
    case FileTrouble::Other:
        sentence = QT_TRANSLATE_NOOP("lexora", "The dictionary database %1 cannot be used");
        break;
    }
    // The sentence is translated while it still contains %1, because that text is the translation
    // key; the path goes in afterwards. Engine text, if there is some, follows in brackets before
    // the full stop.
    std::string text = fill(language(sentence), {path});
    if (!engineText.empty()) {
        text += " (";
        text += engineText;
        text += ')';
    }
    return text + '.';
}

std::string engineFailureText(sqlite3* db, int code, Translate language) {
    // The message is copied at once, since SQLite may overwrite its buffer on later calls. Without
    // a connection only the code's general text is available.
    const std::string engine = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const FileTrouble trouble = classifyFileTrouble(code, db ? sqlite3_system_errno(db) : 0, db);
    // These cases return the engine's own words, which say more than the general sentence would;
    // the rest get the sentence with those words in brackets.
    if (!db || trouble == FileTrouble::Other || trouble == FileTrouble::NotADictionary)
        return engine;
    const char* file = sqlite3_db_filename(db, "main");
    return describeFileTrouble(trouble, file ? file : "", engine, language);
}

std::string systemErrorText(int error, Translate language) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return fill(language(QT_TRANSLATE_NOOP("lexora", "the disk is full (%1)")),
                    {std::strerror(error)});
    case EIO:
        return language(QT_TRANSLATE_NOOP("lexora", "the disk reported an input/output error"));
    case EROFS:
        return language(QT_TRANSLATE_NOOP("lexora", "the file system is read-only"));
    default:
        return std::strerror(error);
    }
}

// Reports the first problem found, in the order table, columns, index, and returns an empty string
// when there is none. The column names come as one string separated by tabs.
std::string tableProblem(DictionaryKind kind, bool exists, std::string_view columns, bool zvagIndex,
                         Translate language) {
    const std::string table = tableNameUtf8(kind);
    if (!exists)
        return fill(language(QT_TRANSLATE_NOOP("lexora", "The database has no table %1.")),
                    {table});
    const auto has = [columns](std::string_view name) {
        for (std::string_view rest = columns;;) {
            const size_t tab = rest.find('\t');
            // Whole names are compared, so a table with only zvag does not pass for having vag.
            if (rest.substr(0, tab) == name)
                return true;
            if (tab == std::string_view::npos)
                return false;
            rest.remove_prefix(tab + 1);
        }
    };
    static constexpr const char* kColumns[] = {"vag", "zvag", "tarjome", "flaq", "cat"};
    // The order of kColumns matters: monolingual dictionaries need just the first three, and
    // bilingual ones also need flaq and cat.
    const size_t needed = kindInfo(kind).bilingual ? 5 : 3;
    for (size_t i = 0; i < needed; ++i)
        if (!has(kColumns[i]))
            return fill(language(QT_TRANSLATE_NOOP("lexora", "The table %1 has no column %2.")),
                        {table, kColumns[i]});
    if (!zvagIndex)
        return fill(language(QT_TRANSLATE_NOOP("lexora", "The table %1 has no index on zvag.")),
                    {table});
    return {};
}

std::string unknownDictionary(std::string_view name, Translate language) {
    return fill(language(QT_TRANSLATE_NOOP("lexora", "There is no dictionary named %1.")), {name});
}

} // namespace lexora::plain
