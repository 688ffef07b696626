#pragma once

// Reading a dictionary table straight from the file, without Qt: the reads a
// short-lived process makes (list, filter, search, look-up), each asking the
// engine for exactly what it needs instead of reading the table into memory
// as the window does.
//
// The reads are written once, over any connection: `TableReads<Db>` runs on
// lexora-cli's quick path over `Connection` (SQLite's C API, below) and in
// the core's EntryReader over the store's own statements. So the statements,
// the list's order and the search's rule cannot drift apart between the two
// programs.
//
// `Db` prepares a statement from SQL text (prepare); the statement binds
// (bindText, bindInt), steps (step: true while a row is there, throws on a
// failure), reads columns (integer, and text as a view of the UTF-8 bytes,
// null for Null, valid until the next step) and resets (reset). `Db` also
// runs statements that return nothing (exec) and says whether a transaction
// is open (inTransaction).
//
// Rows come in the list's order: zvag by code point with Null first, ties by
// id. That is SQLite's BINARY order on a UTF-8 file, so the zvag index gives
// it directly (keyState tells a UTF-8 file apart).

#include "dictionary/plain_text.h"
#include "dictionary/store/plain/dictionary_kinds.h"
#include "dictionary/store/plain/file_checks.h"

#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexora::plain {

// ---- The list's rules ------------------------------------------------------

// A filter text shorter than this, without the characters up to U+0020 at
// either end, shows the whole list.
inline constexpr std::size_t kShortestFilter = 2;

// What the filter box filters by for a typed text, or nothing when the
// whole list is shown: the text folded (loose: and made a loose key),
// untrimmed so that blanks at its ends stay part of it. The text is only ever
// matched, never part of SQL.
inline std::optional<std::u16string> filterKey(std::u16string_view typed, bool loose) {
    if (trimmedControls(typed).size() < kShortestFilter)
        return std::nullopt;
    return loose ? looseText(foldedText(typed)) : foldedText(typed);
}

// The pattern a filter matches keys with: the folded text anywhere in the
// key. The one place a filter's "%"s are added; the text's own "%" and "_"
// stay wildcards, as the filter box has always read them.
inline std::u16string containingPattern(std::u16string_view key) {
    std::u16string pattern;
    pattern.reserve(key.size() + 2);
    pattern += u'%';
    pattern += key;
    pattern += u'%';
    return pattern;
}

// Whether the search box lands on a key: one that begins with the folded
// text, and for an empty text only an empty key.
template <class View> bool beginsWithKey(View key, View wanted) {
    return wanted.empty() ? key.empty() : key.substr(0, wanted.size()) == wanted;
}

// ---- The reads -------------------------------------------------------------

// The reads of one dictionary table over connection `Db`. Everything it
// returns comes from one state of the file only inside a Snapshot.
template <class Db> class TableReads {
public:
    using Statement = decltype(std::declval<Db&>().prepare(std::string()));

    TableReads(Db& db, DictionaryKind kind) : db_(db), table_('"' + tableNameUtf8(kind) + '"') {}

    // Every entry in list order, fn(vag, tarjome), until fn returns false.
    template <class Fn> void forEach(Fn&& fn) {
        // The zvag index gives the order; the rows are read as it names them.
        Statement st = db_.prepare("SELECT vag, tarjome FROM " + table_ + kListOrder);
        while (st.step())
            if (!fn(st.text(0), st.text(1)))
                return;
    }

    // The entries whose non-Null key `keep` takes, in list order, until fn
    // returns false. The keys are read once from the index, never the
    // translations; then only the rows taken.
    template <class Keep, class Fn> void forEachWhereKey(Keep&& keep, Fn&& fn) {
        std::vector<EntryId> ids;
        {
            Statement st = db_.prepare("SELECT id, zvag FROM " + table_ + kListOrder);
            while (st.step()) {
                const std::string_view key = st.text(1);
                if (key.data() && keep(key))
                    ids.push_back(st.integer(0));
            }
        }
        for (const EntryId id : ids) {
            bool more = true;
            read(id,
                 [&](std::string_view vag, std::string_view tarjome) { more = fn(vag, tarjome); });
            if (!more)
                return;
        }
    }

    // The first entry in list order whose key begins with `key` (folded,
    // UTF-8), as beginsWithKey decides; false when there is none.
    template <class Fn> bool firstWithPrefix(std::string_view key, Fn&& fn) {
        // Keys that begin with a text follow it directly in code-point order,
        // and the empty key is the smallest text: the first key not below it
        // decides.
        Statement st = db_.prepare("SELECT vag, tarjome, zvag FROM " + table_ +
                                   " WHERE zvag COLLATE BINARY >= ?1" + kListOrder + " LIMIT 1");
        st.bindText(1, key);
        if (!st.step() || !beginsWithKey(st.text(2), key))
            return false;
        fn(st.text(0), st.text(1));
        return true;
    }

    // Each non-Null key with its id, in list order, until fn returns false.
    template <class Fn> void forEachKey(Fn&& fn) {
        Statement st =
            db_.prepare("SELECT id, zvag FROM " + table_ + " WHERE zvag IS NOT NULL" + kListOrder);
        while (st.step())
            if (!fn(st.integer(0), st.text(1)))
                return;
    }

    // Each key (null for Null) with its id in the file's own order: for a
    // file whose order is not the list's, which the caller sorts.
    template <class Fn> void forEachKeyInFileOrder(Fn&& fn) {
        Statement st = db_.prepare("SELECT id, zvag FROM " + table_);
        while (st.step())
            fn(st.integer(0), st.text(1));
    }

    // One entry by its id; false when there is none.
    template <class Fn> bool read(EntryId id, Fn&& fn) {
        if (!byId_)
            byId_.emplace(db_.prepare("SELECT vag, tarjome FROM " + table_ + " WHERE id = ?1"));
        byId_->reset();
        byId_->bindInt(1, id);
        if (!byId_->step())
            return false;
        fn(byId_->text(0), byId_->text(1));
        return true;
    }

    // The ids of the entries whose key is exactly `key`, in list order.
    std::vector<EntryId> idsWithKey(std::string_view key) {
        if (!byKey_)
            byKey_.emplace(
                db_.prepare("SELECT id FROM " + table_ + " WHERE zvag = ?1 ORDER BY id"));
        byKey_->reset();
        byKey_->bindText(1, key);
        std::vector<EntryId> ids;
        while (byKey_->step())
            ids.push_back(byKey_->integer(0));
        return ids;
    }

private:
    static constexpr const char* kListOrder = " ORDER BY zvag COLLATE BINARY, id";
    Db& db_;
    std::string table_; // quoted, ready for a statement
    std::optional<Statement> byId_;
    std::optional<Statement> byKey_;
};

// One state of the file for everything read while it lives: a read
// transaction, unless the connection is already in one. A program that
// writes meanwhile cannot make a key found in the index point at a row that
// is gone; it also spares each row read by id a lock and unlock of its own.
template <class Db> class Snapshot {
public:
    explicit Snapshot(Db& db) : db_(db) {
        if (!db_.inTransaction()) {
            db_.exec("BEGIN");
            own_ = true;
        }
    }
    ~Snapshot() {
        if (!own_)
            return;
        try {
            db_.exec("COMMIT"); // wrote nothing: this only lets the snapshot go
        } catch (...) {
            // closing the connection lets it go all the same
        }
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    Db& db_;
    bool own_ = false;
};

// ---- A connection of its own -----------------------------------------------

// A failure to read: the words for the user (engineFailureText) and SQLite's
// result code.
class Failure : public std::runtime_error {
public:
    Failure(const std::string& message, int engineCode)
        : std::runtime_error(message), engineCode_(engineCode) {}
    int engineCode() const noexcept { return engineCode_; }

private:
    int engineCode_;
};

// A connection to an existing dictionary file through SQLite's C API: the
// reads above, the header and the checks. It opens the file as lexora-cli-full
// opens one it may write (so that, like that program's, the last connection
// to close folds the WAL back into the file and takes -wal and -shm away),
// and itself only reads. Throws Failure.
class Connection {
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    class Statement {
    public:
        Statement(Statement&& other) noexcept
            : db_(other.db_), st_(std::exchange(other.st_, nullptr)) {}
        Statement& operator=(Statement&&) = delete;
        ~Statement() { sqlite3_finalize(st_); }

        bool step() {
            const int rc = sqlite3_step(st_);
            if (rc == SQLITE_ROW)
                return true;
            if (rc != SQLITE_DONE)
                fail(rc);
            return false;
        }
        std::string_view text(int column) const {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
            // A non-null view for an empty text, so that it is not taken for Null.
            return p ? std::string_view(p, size_t(sqlite3_column_bytes(st_, column)))
                     : std::string_view();
        }
        std::int64_t integer(int column) const { return sqlite3_column_int64(st_, column); }
        void bindText(int index, std::string_view value) {
            // The value is the caller's until the statement is reset.
            sqlite3_bind_text(st_, index, value.data() ? value.data() : "", int(value.size()),
                              SQLITE_TRANSIENT);
        }
        void bindInt(int index, std::int64_t value) { sqlite3_bind_int64(st_, index, value); }
        void reset() { sqlite3_reset(st_); }

    private:
        friend class Connection;
        Statement(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
        [[noreturn]] void fail(int rc);
        sqlite3* db_;
        sqlite3_stmt* st_;
    };

    Statement prepare(const std::string& sql);
    void exec(const char* sql);
    bool inTransaction() const;

    const std::string& path() const { return path_; }
    // The file's first bytes, read through this connection.
    FileHeader header() const;

private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

} // namespace lexora::plain
