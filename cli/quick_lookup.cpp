#include "cli/quick_lookup.h"

#include "cli/read_failure.h"

#include "dictionary/plain_like.h"
#include "dictionary/plain_text.h"
#include "dictionary/word_keys.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace lexora::cli {

namespace {

bool validUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        p += plain::readUtf8Sequence(p, end, &cp);
        if (cp == plain::kInvalidSequence)
            return false;
    }
    return true;
}

// Valid UTF-8 as UTF-16, and back.
std::u16string utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        char32_t cp = *p;
        if (cp < 0x80)
            ++p;
        else
            p += plain::readUtf8Sequence(p, end, &cp);
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string utf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// myzip over valid UTF-8: every letter the fold changes is a two-byte one.
std::string foldedKey(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0xC2 || c > 0xDF || i + 1 >= text.size()) {
            out += char(c);
            continue;
        }
        const auto unit =
            char16_t((c & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        char16_t folded[4];
        const int n = plain::foldLetter(unit, folded);
        for (int k = 0; k < n; ++k) {
            out += char(0xC0 | folded[k] >> 6);
            out += char(0x80 | (folded[k] & 0x3F));
        }
        ++i;
    }
    return out;
}

// The filter's length rule counts UTF-16 units of the text without the
// characters up to U+0020 at either end.
size_t trimmedUtf16Length(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    size_t units = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        units += (c & 0xC0) != 0x80; // a character starts here
        units += c >= 0xF0;          // and needs a surrogate pair
    }
    return units;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// A path the full program would spell the same, or nothing: it cleans $HOME
// (".." and doubled slashes) before use, so only a clean one is taken here.
bool cleanAbsolute(std::string_view path) {
    return !path.empty() && path[0] == '/' && path.find("//") == std::string_view::npos &&
           path.find("/.") == std::string_view::npos;
}

// The database the full program opens when --db is not given, when it is
// already there under exactly this name; otherwise (a first run copies the
// sample, a name may differ in case) the full program finds it.
std::optional<std::string> defaultDatabase() {
    const std::string folder = programFolderOfThisProcess();
    if (folder.empty())
        return std::nullopt;
    std::string path;
    if (::access(folder.c_str(), W_OK) == 0 && !exists(folder + "lexora-installed")) {
        path = folder + "data/Lexora.mdb";
    } else {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        std::string data;
        if (xdg && *xdg == '/') {
            data = xdg;
        } else {
            const char* home = std::getenv("HOME");
            if ((xdg && *xdg == ':') || !home || !cleanAbsolute(home))
                return std::nullopt;
            data = std::string(home) + "/.local/share";
        }
        if (data.back() != '/')
            data += '/';
        path = data + "lexora/data/Lexora.mdb";
    }
    if (!exists(path))
        return std::nullopt;
    return path;
}

// A database the full program would open for writing, in WAL mode, and so
// read just as this does.
bool plainlyInOrder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[20];
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n != ssize_t(sizeof head) || std::memcmp(head, "SQLite format 3", 16) != 0 ||
        head[18] != 2 || head[19] != 2)
        return false;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    return ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

struct Query {
    sqlite3_stmt* st = nullptr;
    Query(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            st = nullptr;
    }
    ~Query() { sqlite3_finalize(st); }
    // Null for a Null value; an empty text is a non-null empty view.
    std::string_view text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(st, column)))
                 : std::string_view();
    }
};

// The table as the program keeps it: its columns, its zvag index, keys of
// this fold in UTF-8 (whose byte order is code-point order, the list's).
bool tableInOrder(sqlite3* db, const std::string& table, bool bilingual) {
    Query q(db,
            "SELECT (SELECT encoding FROM pragma_encoding) = 'UTF-8'"
            " AND (SELECT user_version FROM pragma_user_version) = ?3"
            " AND EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)"
            " AND (SELECT count(*) FROM pragma_table_info(?1)"
            "      WHERE name IN ('vag', 'zvag', 'tarjome')) = 3"
            " AND (NOT ?2 OR (SELECT count(*) FROM pragma_table_info(?1)"
            "      WHERE name IN ('flaq', 'cat')) = 2)"
            " AND EXISTS (SELECT 1 FROM pragma_index_list(?1) AS l"
            "      WHERE (SELECT name FROM pragma_index_info(l.name) WHERE seqno = 0) = 'zvag')");
    return q.st && sqlite3_bind_text(q.st, 1, table.c_str(), -1, SQLITE_STATIC) == SQLITE_OK &&
           sqlite3_bind_int(q.st, 2, bilingual) == SQLITE_OK &&
           sqlite3_bind_int(q.st, 3, plain::kFoldingVersion) == SQLITE_OK &&
           sqlite3_step(q.st) == SQLITE_ROW && sqlite3_column_int(q.st, 0) == 1;
}

// The words the full program uses for a failed write (there they are
// translatable; lexora-cli installs no translation).
std::string writeErrorText(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return std::string("the disk is full (") + std::strerror(error) + ")";
    case EIO:
        return "the disk reported an input/output error";
    case EROFS:
        return "the file system is read-only";
    default:
        return std::strerror(error);
    }
}

// Entry lines gathered into large writes straight to standard output.
class Lines {
public:
    enum class State { Writing, HandOver, Failed };

    // False once writing has stopped: see state(). A third field is written
    // when given.
    bool add(std::string_view headword, std::string_view translation,
             std::optional<std::string_view> third = std::nullopt) {
        if (first_ && plain::needsLeadingMark(headword.data(), headword.size()))
            buffer_ = "\xEF\xBB\xBF";
        first_ = false;
        plain::appendEscapedUtf8(buffer_, headword.data(), headword.size());
        buffer_ += '\t';
        plain::appendEscapedUtf8(buffer_, translation.data(), translation.size());
        if (third) {
            buffer_ += '\t';
            plain::appendEscapedUtf8(buffer_, third->data(), third->size());
        }
        buffer_ += '\n';
        return buffer_.size() < kChunk || flush();
    }

    // Writes what is gathered. A failure before any byte went out hands the
    // call over, so the full program tries and reports it; one after that is
    // reported here, in the full program's words.
    bool flush() {
        size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
            if (n > 0) {
                done += size_t(n);
                wrote_ = true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (!wrote_) {
                state_ = State::HandOver;
                return false;
            }
            const std::string message = "lexora-cli: cannot write to standard output: " +
                                        writeErrorText(n < 0 ? errno : EIO) + "\n";
            [[maybe_unused]] const ssize_t ignored =
                ::write(STDERR_FILENO, message.data(), message.size());
            state_ = State::Failed;
            return false;
        }
        buffer_.clear();
        return true;
    }

    State state() const { return state_; }
    bool wroteAny() const { return wrote_; }

private:
    static constexpr size_t kChunk = size_t(1) << 16;
    std::string buffer_;
    bool first_ = true;
    bool wrote_ = false;
    State state_ = State::Writing;
};

// The exit status for a look-up that printed its lines (or found none).
std::optional<int> finish(Lines& lines, int status) {
    if (lines.state() == Lines::State::Writing)
        lines.flush();
    switch (lines.state()) {
    case Lines::State::HandOver:
        return std::nullopt;
    case Lines::State::Failed:
        return 2;
    default:
        return status;
    }
}

// Whether reading the whole file fails with an input/output error: a
// damaged page may be a failing disk's.
bool diskFailsToRead(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EIO;
    std::vector<char> buffer(size_t(1) << 20);
    bool failed = false;
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0 && errno == EIO;
            break;
        }
        at += got;
    }
    ::close(fd);
    return failed;
}

// The full program's words for an engine failure while reading (there they
// are translatable; lexora-cli installs no translation): a full disk, a
// failing one, a read-only or locked file is named as such, with the file;
// any other failure is the engine's own text.
std::string engineFailureText(sqlite3* db) {
    const std::string engine = sqlite3_errmsg(db);
    const char* name = sqlite3_db_filename(db, "main");
    const std::string file = name ? name : "";
    const char* sentence = nullptr;
    const char* after = "";
    switch (sqlite3_system_errno(db)) {
    case ENOSPC:
    case EDQUOT:
        sentence = "The disk holding ";
        after = " is full";
        break;
    case EROFS:
        sentence = "";
        after = " is read-only here: it or its folder may not be written";
        break;
    case EIO:
        sentence = "The disk reported an input/output error on ";
        break;
    default:
        switch (sqlite3_extended_errcode(db) & 0xff) {
        case SQLITE_FULL:
            sentence = "The disk holding ";
            after = " is full";
            break;
        case SQLITE_IOERR:
            sentence = "The disk reported an input/output error on ";
            break;
        case SQLITE_READONLY:
            sentence = "";
            after = " is read-only here: it or its folder may not be written";
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            sentence = "";
            after = " is locked by another program";
            break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            if (!file.empty() && diskFailsToRead(file.c_str()))
                sentence = "The disk reported an input/output error on ";
            break;
        default:
            break;
        }
    }
    if (!sentence)
        return engine;
    return sentence + file + after + " (" + engine + ").";
}

// The engine failed part-way (a disk that fails to read, say). Before any
// line went out the full program takes the call and names the trouble; after,
// the lines already written cannot be taken back, and the message says so.
std::optional<int> readFailure(const Lines& lines, sqlite3* db, const std::string& path) {
    if (!lines.wroteAny())
        return std::nullopt;
    const std::string message =
        "lexora-cli: " + partialReadFailure(path, engineFailureText(db)) + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
    return 2;
}

std::string quoted(const std::string& table) {
    return '"' + table + '"';
}

std::optional<int> list(sqlite3* db, const std::string& table, const std::string& path) {
    // The zvag index gives the order; the rows are read as it names them.
    Query q(db, "SELECT vag, tarjome FROM " + quoted(table) + " ORDER BY zvag COLLATE BINARY, id");
    if (!q.st)
        return std::nullopt;
    Lines lines;
    int step;
    while ((step = sqlite3_step(q.st)) == SQLITE_ROW)
        if (!lines.add(q.text(0), q.text(1)))
            return finish(lines, 0);
    if (step != SQLITE_DONE)
        return readFailure(lines, db, path);
    return finish(lines, 0);
}

std::optional<int> filter(sqlite3* db, const std::string& table, const std::string& path,
                          std::string_view text) {
    const plain::LikeMatcher<char> pattern("%" + foldedKey(text) + "%");
    // One snapshot for the scan and the rows read after it.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::vector<std::int64_t> ids;
    {
        // A scan of the index alone: keys and ids, never the translations.
        Query q(db, "SELECT id, zvag FROM " + quoted(table) + " ORDER BY zvag COLLATE BINARY, id");
        if (!q.st)
            return std::nullopt;
        int step;
        while ((step = sqlite3_step(q.st)) == SQLITE_ROW) {
            const std::string_view key = q.text(1);
            if (key.data() && pattern.matches(key))
                ids.push_back(sqlite3_column_int64(q.st, 0));
        }
        if (step != SQLITE_DONE)
            return std::nullopt;
    }
    Query byId(db, "SELECT vag, tarjome FROM " + quoted(table) + " WHERE id = ?1");
    if (!byId.st)
        return std::nullopt;
    Lines lines;
    for (const std::int64_t id : ids) {
        sqlite3_reset(byId.st);
        sqlite3_bind_int64(byId.st, 1, id);
        const int step = sqlite3_step(byId.st);
        if (step == SQLITE_ROW) {
            if (!lines.add(byId.text(0), byId.text(1)))
                return finish(lines, 0);
        } else if (step != SQLITE_DONE) {
            return readFailure(lines, db, path);
        }
    }
    return finish(lines, 0);
}

std::optional<int> search(sqlite3* db, const std::string& table, std::string_view text) {
    // Keys that begin with the text follow it directly in code-point order,
    // and the empty key is the smallest text: the first key not below it
    // decides.
    Query q(db, "SELECT vag, tarjome, zvag FROM " + quoted(table) +
                    " WHERE zvag COLLATE BINARY >= ?1 ORDER BY zvag COLLATE BINARY, id LIMIT 1");
    const std::string wanted = foldedKey(text);
    if (!q.st ||
        sqlite3_bind_text(q.st, 1, wanted.data(), int(wanted.size()), SQLITE_STATIC) != SQLITE_OK)
        return std::nullopt;
    const int step = sqlite3_step(q.st);
    if (step == SQLITE_DONE)
        return 1;
    if (step != SQLITE_ROW)
        return std::nullopt;
    const std::string_view found = q.text(2);
    if (wanted.empty() ? !found.empty() : found.substr(0, wanted.size()) != wanted)
        return 1; // the search box moves only on a match
    Lines lines;
    lines.add(q.text(0), q.text(1));
    return finish(lines, 0);
}

// The zvag index answers whether a key is there; the look-up's steps that
// walk the keys (loose keys, nearest spellings) and Hunspell are left to the
// full program.
class IndexKeys : public KeySource {
public:
    IndexKeys(sqlite3* db, const std::string& table)
        : byKey_(db, "SELECT id FROM " + quoted(table) + " WHERE zvag = ?1 ORDER BY id") {}
    bool ready() const { return byKey_.st && !failed_; }
    std::vector<EntryId> idsOf(std::u16string_view key) const override {
        std::vector<EntryId> ids;
        const std::string text = utf8(key);
        sqlite3_reset(byKey_.st);
        if (sqlite3_bind_text(byKey_.st, 1, text.data(), int(text.size()), SQLITE_STATIC) !=
            SQLITE_OK) {
            failed_ = true;
            return ids;
        }
        int step;
        while ((step = sqlite3_step(byKey_.st)) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(byKey_.st, 0));
        if (step != SQLITE_DONE)
            failed_ = true;
        return ids;
    }
    int keyCount() const override { return 0; }
    std::u16string_view keyAt(int) const override { return {}; }

private:
    Query byKey_;
    mutable bool failed_ = false;
};

Headwords headwordsOf(const std::string& table) {
    if (table == "fa2ar")
        return Headwords::Persian;
    return table == "ar2fa" ? Headwords::Arabic : Headwords::ArabicRoots;
}

// What the index finds for a word met in text; when it finds nothing the
// full program goes on with the steps that read more.
std::optional<int> lookup(sqlite3* db, const std::string& table, const std::string& path,
                          std::string_view word, bool why) {
    // One snapshot for the keys and the rows read after them.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    const IndexKeys keys(db, table);
    if (!keys.ready())
        return std::nullopt;
    LookupHits found(10);
    lookUpInIndex(utf16(word), headwordsOf(table), keys, found);
    if (!keys.ready() || found.empty())
        return std::nullopt;
    const std::vector<LookupHit> hits = found.release();
    Query byId(db, "SELECT vag, tarjome FROM " + quoted(table) + " WHERE id = ?1");
    if (!byId.st)
        return std::nullopt;
    Lines lines;
    for (const LookupHit& h : hits) {
        sqlite3_reset(byId.st);
        sqlite3_bind_int64(byId.st, 1, h.id);
        const int step = sqlite3_step(byId.st);
        if (step == SQLITE_ROW) {
            std::string how = reachedName(h.how);
            if (!h.via.empty())
                how += ' ' + utf8(h.via);
            if (!lines.add(byId.text(0), byId.text(1),
                           why ? std::optional<std::string_view>(how) : std::nullopt))
                return finish(lines, 0);
        } else if (step != SQLITE_DONE) {
            return readFailure(lines, db, path);
        }
    }
    return finish(lines, 0);
}

} // namespace

std::string programFolderOfThisProcess() {
    char* exe = ::realpath("/proc/self/exe", nullptr);
    if (!exe)
        return {};
    std::string folder(exe);
    std::free(exe);
    folder.erase(folder.rfind('/') + 1);
    return folder;
}

std::optional<int> quickLookup(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!validUtf8(argv[i]))
            return std::nullopt;
    // The options every command shares, read as the full program reads them.
    std::optional<std::string> database;
    std::vector<std::string_view> rest;
    bool afterDashes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") {
            rest.insert(rest.end(), argv + i + 1, argv + argc);
            afterDashes = true;
            break;
        }
        if (a == "--db") {
            if (i + 1 >= argc)
                return std::nullopt;
            database = argv[++i];
        } else if (a.substr(0, 5) == "--db=") {
            database = std::string(a.substr(5));
        } else if (a == "--help" || a == "-h" || a == "--loose" || a == "--version") {
            return std::nullopt;
        } else {
            rest.push_back(a);
        }
    }
    // lookup takes --why anywhere among its words.
    const bool isLookup = !rest.empty() && rest[0] == "lookup" && !afterDashes;
    const bool why = isLookup && std::erase(rest, std::string_view("--why")) > 0;
    if (isLookup && rest.size() != 3)
        return std::nullopt;
    const bool isList = rest.size() == 2 && rest[0] == "list";
    const bool isFilter = rest.size() == 3 && rest[0] == "filter";
    const bool isSearch = rest.size() == 3 && rest[0] == "search";
    if (!isList && !isFilter && !isSearch && !isLookup)
        return std::nullopt;
    const std::string table(rest[1]);
    const bool bilingual = table == "ar2fa" || table == "fa2ar";
    if (!bilingual && table != "Lisan" && table != "Sihah")
        return std::nullopt;
    if (!database || database->empty())
        database = defaultDatabase();
    if (!database || !plainlyInOrder(*database))
        return std::nullopt;

    Connection c;
    if (sqlite3_open_v2(database->c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_busy_timeout(c.db, 2000);
    if (!tableInOrder(c.db, table, bilingual))
        return std::nullopt;
    if (isSearch)
        return search(c.db, table, rest[2]);
    if (isLookup)
        return lookup(c.db, table, *database, rest[2], why);
    // A filter text shorter than two characters shows the whole list.
    if (isFilter && trimmedUtf16Length(rest[2]) >= 2)
        return filter(c.db, table, *database, rest[2]);
    return list(c.db, table, *database);
}

} // namespace lexora::cli
