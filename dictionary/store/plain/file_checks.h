#pragma once

// What a dictionary file must be before it is read, and the words for what
// went wrong with one, without Qt. The core (store/file_trouble.h, the entry
// reader) and lexora-cli's quick path both decide here.

#include "dictionary/store/plain/dictionary_kinds.h"
#include "dictionary/store/plain/texts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace lexora::plain {

// ---- The file's first bytes ------------------------------------------------

// What the first bytes of a file say it is. Access (Jet and ACE) files carry
// their engine's name at offset 4; an empty file is what SQLite makes a new
// database of.
struct FileHeader {
    enum class Kind { Empty, Sqlite, Access, Other };
    Kind kind = Kind::Other;
    // An SQLite file in WAL mode: read and write versions both 2.
    bool wal = false;
};
FileHeader classifyHeader(std::string_view head) noexcept;
// How many bytes classifyHeader needs.
inline constexpr std::size_t kHeaderBytes = 100;

// Reads `length` bytes at `offset` of the main file of connection `db`
// through the connection's own descriptor; fewer at the end of the file,
// nothing when the read fails. The database file is never opened outside
// SQLite while a connection to it may be open: closing any other descriptor
// of a file drops every POSIX lock the process holds on it, SQLite's too,
// and another program would then take this one's WAL file away.
std::optional<std::string> readThroughConnection(sqlite3* db, std::int64_t offset,
                                                 std::int64_t length);

// Whether the file and its folder may both be written: what a database in
// WAL mode needs even to be read by a connection that may write.
bool fileAndFolderWritable(const std::string& path);

// ---- What went wrong -------------------------------------------------------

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
FileTrouble classifyFileTrouble(int extendedCode, int systemError) noexcept;
// The same for the main file of connection `db`. SQLite reports a read that
// the disk failed (EIO) as a damaged image and keeps no system error for it,
// so a file that looks damaged is read through once: if the disk fails that
// read, the trouble is the disk's, not the file's.
FileTrouble classifyFileTrouble(int extendedCode, int systemError, sqlite3* db);

// One sentence naming the trouble with `path`, with the engine's words in
// brackets for whoever has to dig deeper.
std::string describeFileTrouble(FileTrouble trouble, std::string_view path,
                                std::string_view engineText, Translate language = english);

// A failure of connection `db` while it read, in words for the user: a full
// disk, a failing one, a read-only or locked file is named as such, with the
// file; any other failure is the engine's own text.
std::string engineFailureText(sqlite3* db, int code, Translate language = english);

// A system error number in words, for messages.
std::string systemErrorText(int error, Translate language = english);

// ---- The dictionary's table ------------------------------------------------

// A query of one row over ?1, a table's name: whether the table is there, its
// column names (separated by TAB), and whether an index of it begins with
// zvag.
inline constexpr char kTableShapeSql[] =
    "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1),"
    " (SELECT group_concat(name, char(9)) FROM pragma_table_info(?1)),"
    " EXISTS (SELECT 1 FROM pragma_index_list(?1) AS l"
    "  WHERE (SELECT name FROM pragma_index_info(l.name) WHERE seqno = 0) = 'zvag')";

// What is wrong with a dictionary's table, from kTableShapeSql's row; empty
// when it is as the program keeps it: its columns (flaq and cat in the
// bilingual two) and its index on zvag, which gives the list's order.
std::string tableProblem(DictionaryKind kind, bool exists, std::string_view columns, bool zvagIndex,
                         Translate language = english);

// The table check run through any connection: `Db` prepares a statement from
// SQL text (prepare), which binds (bindText), steps (step, true while a row
// is there) and reads columns (integer, text as a view, null for Null).
template <class Db>
std::string tableProblem(Db& db, DictionaryKind kind, Translate language = english) {
    auto st = db.prepare(kTableShapeSql);
    st.bindText(1, tableNameUtf8(kind));
    if (!st.step())
        return tableProblem(kind, false, {}, false, language);
    return tableProblem(kind, st.integer(0) != 0, st.text(1), st.integer(2) != 0, language);
}

// The words for a table name that is none of the four.
std::string unknownDictionary(std::string_view name, Translate language = english);

// ---- The keys --------------------------------------------------------------

// A query of one row: whether the file stores text as UTF-8, whose byte
// order is code-point order, the list's; and the version of the key folding
// its keys were made with.
inline constexpr char kKeyStateSql[] = "SELECT (SELECT encoding FROM pragma_encoding) = 'UTF-8',"
                                       " (SELECT user_version FROM pragma_user_version)";

struct KeyState {
    bool utf8 = false;
    std::int64_t foldingVersion = 0;
};
template <class Db> KeyState keyState(Db& db) {
    auto st = db.prepare(kKeyStateSql);
    if (!st.step())
        return {};
    return {st.integer(0) != 0, st.integer(1)};
}

} // namespace lexora::plain
