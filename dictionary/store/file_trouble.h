#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct sqlite3;

namespace lexora {

// What went wrong with a database file, as the user needs to hear it: the
// engine's own words ("disk I/O error", "file is not a database") hide
// whether to free disk space, check the disk, ask for write permission,
// close another program or pick another file.
enum class FileTrouble {
    DiskFull,
    IoError,
    ReadOnly,
    Locked,
    NotADictionary,
    Other,
};

// From SQLite's extended result code and the system error number behind it
// (sqlite3_system_errno), 0 when there was none.
FileTrouble classifyFileTrouble(int extendedCode, int systemError);
// The same for the main file of connection `db`. SQLite reports a read that
// the disk failed (EIO) as a damaged image and keeps no system error for it,
// so a file that looks damaged is read through once: if the disk fails that
// read, the trouble is the disk's, not the file's.
FileTrouble classifyFileTrouble(int extendedCode, int systemError, sqlite3* db);

// Reads `length` bytes at `offset` of the main file of connection `db`
// through the connection's own descriptor; fewer at the end of the file,
// nothing when the read fails. The database file is never opened outside
// SQLite while a connection to it may be open: closing any other descriptor
// of a file drops every POSIX lock the process holds on it, SQLite's too,
// and another program would then take this one's WAL file away.
std::optional<QByteArray> readThroughConnection(sqlite3* db, qint64 offset, qint64 length);

// Whether the file and its folder may both be written: what a database in
// WAL mode needs even to be read by a connection that may write.
bool fileAndFolderWritable(const QString& path);

// One sentence naming the trouble with `path`, with the engine's words in
// brackets for whoever has to dig deeper.
QString describeFileTrouble(FileTrouble trouble, const QString& path, const QString& engineText);

} // namespace lexora
