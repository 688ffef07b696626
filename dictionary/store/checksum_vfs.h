#pragma once

struct sqlite3;

namespace lexora {

// The name of an SQLite VFS that keeps a checksum of every page in the
// page's last 8 bytes and fails a read whose page does not match it with
// SQLITE_IOERR_DATA. SQLite itself trusts what it reads: a zeroed or torn
// page of a file it does not own can give wrong rows without any error.
//
// Only files opened as main databases are checked; their journals pass
// through. A database must reserve those 8 bytes before its first page is
// written: open it through this VFS and call reserveChecksumBytes at once.
// Reads bypass memory mapping, which would skip the check.
const char* checksumVfsName();

inline constexpr int kChecksumBytes = 8;
// Asks a new, empty database opened through the VFS to keep the checksum's
// bytes at the end of each page; false when the engine refuses.
bool reserveChecksumBytes(sqlite3* db);
// The bytes the database keeps at the end of each page: kChecksumBytes for
// one made through the VFS. Read the schema first, so the engine knows.
int reservedBytes(sqlite3* db);

} // namespace lexora
