#include "dictionary/store/sqlite_fulltext.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/checksum_vfs.h"
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

namespace lexora {

namespace {

const char* const kTables[] = {"ar2fa", "fa2ar", "Lisan", "Sihah"};

// The layout of the index file; a file of another layout is dropped.
constexpr int kIndexFormat = 2;

// The index's own table of each dictionary table and way of matching.
QByteArray ftTable(const QString& table, bool loose) {
    return "ft_" + table.toUtf8() + (loose ? "_loose" : "_plain");
}

// A failure of the index file, apart from the dictionary's.
class IndexError : public Error {
public:
    using Error::Error;
};

// What says the index file cannot be trusted: damaged pages, a file that is
// no database or not ours, missing tables. A full disk or a lock is none of
// these: the file may be sound and the error is reported.
bool damaged(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
           primary == SQLITE_SCHEMA || code == SQLITE_IOERR_DATA || code == SQLITE_IOERR_SHORT_READ;
}

[[noreturn]] void failOnIndex(sqlite3* ix, int rc) {
    throw IndexError(lexora::tr("The full-text index cannot be used: %1")
                         .arg(QString::fromUtf8(ix ? sqlite3_errmsg(ix) : sqlite3_errstr(rc))),
                     rc);
}

// One statement on the index's connection.
class IndexStatement {
public:
    IndexStatement(sqlite3* ix, const QByteArray& sql) : ix_(ix) {
        const int rc = sqlite3_prepare_v2(ix_, sql.constData(), int(sql.size()), &st_, nullptr);
        if (rc != SQLITE_OK)
            failOnIndex(ix_, rc);
    }
    ~IndexStatement() { sqlite3_finalize(st_); }
    IndexStatement(const IndexStatement&) = delete;
    IndexStatement& operator=(const IndexStatement&) = delete;

    void bindInt(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
    void bindUtf8(int i, const QByteArray& v) {
        if (v.isNull())
            sqlite3_bind_null(st_, i);
        else
            sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    void bindText(int i, const QString& v) { bindUtf8(i, encodeUtf8(v)); }
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        sqlite3_reset(st_);
        if (rc != SQLITE_DONE)
            failOnIndex(ix_, rc);
        return false;
    }
    void run() {
        while (step()) {
        }
    }
    void reset() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    bool isNull(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
    qint64 integer(int c) const { return sqlite3_column_int64(st_, c); }
    QByteArray utf8(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return p ? QByteArray(p, sqlite3_column_bytes(st_, c)) : QByteArray();
    }

private:
    sqlite3* ix_;
    sqlite3_stmt* st_ = nullptr;
};

void execOnIndex(sqlite3* ix, const char* sql) {
    const int rc = sqlite3_exec(ix, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failOnIndex(ix, sqlite3_extended_errcode(ix));
}

// A write transaction on the index file; rolls back unless committed.
class IndexWork {
public:
    explicit IndexWork(sqlite3* ix) : ix_(ix) { execOnIndex(ix_, "BEGIN IMMEDIATE"); }
    ~IndexWork() {
        if (!done_)
            sqlite3_exec(ix_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    IndexWork(const IndexWork&) = delete;
    IndexWork& operator=(const IndexWork&) = delete;
    void commit() {
        execOnIndex(ix_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* ix_;
    bool done_ = false;
};

// One read snapshot of the dictionary: the log and the rows it names are
// read as of one moment. Inside a running save it is the save's own.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db) : db_(db), own_(!db.inTransaction()) {
        if (own_)
            db_.exec("BEGIN");
    }
    ~ReadSnapshot() {
        if (own_ && db_.inTransaction()) {
            try {
                db_.exec("COMMIT");
            } catch (const Error&) {
                // Nothing was written; closing the connection ends it anyway.
            }
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& db_;
    bool own_;
};

// Rolls back unless committed; never throws from the destructor.
class Work {
public:
    Work(Database& db, const char* begin) : db_(db) { db_.exec(begin); }
    ~Work() {
        if (!done_) {
            try {
                db_.exec("ROLLBACK");
            } catch (const Error&) {
                // A failed rollback leaves SQLite to roll back on close.
            }
        }
    }
    void commit() {
        db_.exec("COMMIT");
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

struct LogEntry {
    qint64 seq;
    QString stamp;
};

// The newest entry of the log.
std::optional<LogEntry> logHead(Database& db) {
    Statement st(db, "SELECT seq, hex(stamp) FROM lexora_changes ORDER BY seq DESC LIMIT 1");
    if (!st.step())
        return std::nullopt;
    return LogEntry{st.integer(0), st.text(1)};
}

// The stamp of the log's entry at seq; null when the entry is gone.
QString stampAt(Database& db, qint64 seq) {
    Statement st(db, "SELECT hex(stamp) FROM lexora_changes WHERE seq=?1");
    st.bindInt(1, seq);
    return st.step() ? st.text(0) : QString();
}

} // namespace

struct SqliteFullTextIndex::State {
    qint64 position;
    QString stamp; // null: the position is the connection's data_version
};

SqliteFullTextIndex::SqliteFullTextIndex(Database& db) : FullTextIndex(db) {}

SqliteFullTextIndex::~SqliteFullTextIndex() {
    closeIndex();
}

QString SqliteFullTextIndex::indexPathFor(const QString& databasePath) {
    return databasePath + QStringLiteral(".fulltext");
}

bool SqliteFullTextIndex::temporary() {
    openIndex();
    return path_.isEmpty();
}

void SqliteFullTextIndex::closeIndex() noexcept {
    sqlite3_close_v2(ix_);
    ix_ = nullptr;
}

void SqliteFullTextIndex::openIndex() {
    if (!db_.isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    // The connection may have been opened again, on another file or mode.
    const QString owner = db_.path() + (db_.isReadOnly() ? u'r' : u'w');
    if (ix_ && owner == owner_)
        return;
    closeIndex();
    owner_ = owner;
    path_.clear();
    // A database that cannot be written gets a temporary index: nothing is
    // written beside it.
    if (!db_.isReadOnly()) {
        // Absolute, so that no name is taken for a URI; only a regular file
        // (or none yet), as opening a FIFO or a device could block.
        const QString file = QFileInfo(indexPathFor(db_.path())).absoluteFilePath();
        const QFileInfo info(file);
        if (!info.exists() || info.isFile()) {
            try {
                openFile(file, true);
                path_ = file;
            } catch (const Error&) {
                closeIndex(); // the folder takes no new file, or the file is no index
            }
        }
    }
    if (!ix_)
        openFile(QString(), true);
}

void SqliteFullTextIndex::openFile(const QString& file, bool mayDrop) {
    const QByteArray name = file.isEmpty() ? QByteArray("") : QFile::encodeName(file);
    const int rc = sqlite3_open_v2(name.constData(), &ix_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   checksumVfsName());
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(ix_ ? sqlite3_errmsg(ix_) : sqlite3_errstr(rc));
        closeIndex();
        throw IndexError(lexora::tr("The full-text index cannot be used: %1").arg(why), rc);
    }
    sqlite3_extended_result_codes(ix_, 1);
    sqlite3_busy_timeout(ix_, 5000);
    // A file this user may not write (another user's) opens read-only: it
    // could never be brought up to date, so the index goes elsewhere.
    if (sqlite3_db_readonly(ix_, "main") == 1) {
        closeIndex();
        // Never shown: the index moves to a temporary file.
        throw IndexError(QStringLiteral("The full-text index %1 cannot be written.").arg(file),
                         SQLITE_READONLY);
    }
    try {
        prepareFile();
    } catch (const IndexError& e) {
        closeIndex();
        if (!mayDrop || !damaged(e.engineCode()))
            throw;
        // The file is not a sound index: a new, empty one takes its place.
        if (!file.isEmpty()) {
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-journal"));
        }
        openFile(file, false);
    }
}

void SqliteFullTextIndex::prepareFile() {
    qint64 pages = 0;
    qint64 format = 0;
    {
        // Reading the schema reads (and checks) the first page.
        IndexStatement count(ix_, "SELECT count(*) FROM sqlite_master");
        count.step();
        IndexStatement pageCount(ix_, "PRAGMA page_count");
        pageCount.step();
        pages = pageCount.integer(0);
        IndexStatement version(ix_, "PRAGMA user_version");
        version.step();
        format = version.integer(0);
    }
    if (pages == 0) {
        // Before the first page is written: every page keeps room for its checksum.
        if (!reserveChecksumBytes(ix_))
            failOnIndex(ix_, SQLITE_CANTOPEN);
        execOnIndex(ix_, "BEGIN IMMEDIATE;"
                         "CREATE TABLE IF NOT EXISTS lexora_fulltext_state "
                         "(tbl TEXT PRIMARY KEY, position INTEGER NOT NULL, stamp TEXT);"
                         "PRAGMA user_version=2;"
                         "COMMIT");
        static_assert(kIndexFormat == 2);
        return;
    }
    // Pages without checksums (an index of an older layout) or another layout.
    if (format != kIndexFormat || reservedBytes(ix_) != kChecksumBytes)
        // Never shown: the file is dropped for a new one.
        throw IndexError(QStringLiteral("The full-text index has another layout."), SQLITE_NOTADB);
}

void SqliteFullTextIndex::dropIndex() {
    closeIndex();
    const QString file = path_;
    if (!file.isEmpty()) {
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
    }
    path_.clear();
    if (!file.isEmpty()) {
        try {
            openFile(file, false);
            path_ = file;
            return;
        } catch (const Error&) {
            closeIndex();
        }
    }
    openFile(QString(), false);
}

template <class Result, class F> Result SqliteFullTextIndex::onIndex(Result whenDamaged, F&& f) {
    try {
        return f();
    } catch (const IndexError& e) {
        if (!damaged(e.engineCode()))
            throw;
        dropIndex();
        return whenDamaged;
    }
}

std::optional<SqliteFullTextIndex::State> SqliteFullTextIndex::readState(const QByteArray& ft) {
    IndexStatement st(ix_, "SELECT position, stamp FROM lexora_fulltext_state WHERE tbl=?1");
    st.bindUtf8(1, ft);
    if (!st.step())
        return std::nullopt;
    State state{st.integer(0), st.isNull(1) ? QString() : QString::fromUtf8(st.utf8(1))};
    st.reset();
    IndexStatement table(ix_, "SELECT count(*) FROM sqlite_master WHERE name=?1");
    table.bindUtf8(1, ft);
    table.step();
    if (table.integer(0) == 0)
        return std::nullopt;
    return state;
}

bool SqliteFullTextIndex::logUsable(const QString& table) {
    // The log with its stamps, and the table's three triggers that stamp
    // what they log: a writer that dropped any of them may have changed rows
    // unlogged.
    Statement st(db_, "SELECT (SELECT count(*) FROM sqlite_master WHERE type='trigger' AND "
                      "name IN (?1, ?2, ?3) AND sql LIKE '%randomblob%') + (SELECT count(*) FROM "
                      "pragma_table_info('lexora_changes') WHERE name='stamp')");
    const QString prefix = QStringLiteral("lexora_changes_") + table;
    st.bindText(1, prefix + QStringLiteral("_insert"));
    st.bindText(2, prefix + QStringLiteral("_update"));
    st.bindText(3, prefix + QStringLiteral("_delete"));
    st.step();
    return st.integer(0) == 4;
}

void SqliteFullTextIndex::ensureLog() {
    {
        Statement st(db_, "SELECT (SELECT count(*) FROM sqlite_master WHERE type='trigger' AND "
                          "name LIKE 'lexora\\_changes\\_%' ESCAPE '\\' AND sql LIKE "
                          "'%randomblob%'), (SELECT count(*) FROM sqlite_master WHERE "
                          "name='lexora_changes_bound'), EXISTS (SELECT 1 FROM sqlite_master "
                          "WHERE name='lexora_changes') AND EXISTS (SELECT 1 FROM "
                          "pragma_table_info('lexora_changes') WHERE name='stamp')");
        st.step();
        if (st.integer(0) == 3 * qint64(std::size(kTables)) && st.integer(1) == 1 &&
            st.integer(2) == 1 && logHead(db_))
            return;
    }
    Work work(db_, "BEGIN IMMEDIATE");
    db_.exec("CREATE TABLE IF NOT EXISTS lexora_changes "
             "(seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT NOT NULL, id INTEGER NOT NULL, "
             "stamp BLOB)");
    bool stamped = false;
    {
        Statement st(db_, "SELECT count(*) FROM pragma_table_info('lexora_changes') "
                          "WHERE name='stamp'");
        st.step();
        stamped = st.integer(0) == 1;
    }
    if (!stamped)
        db_.exec("ALTER TABLE lexora_changes ADD COLUMN stamp BLOB");
    for (const char* t : kTables) {
        const QByteArray table(t);
        const QByteArray log =
            "INSERT INTO lexora_changes (tbl, id, stamp) VALUES ('" + table + "', ";
        const QByteArray name = "lexora_changes_" + table;
        const QByteArray triggers[] = {
            "DROP TRIGGER IF EXISTS " + name + "_insert",
            "DROP TRIGGER IF EXISTS " + name + "_update",
            "DROP TRIGGER IF EXISTS " + name + "_delete",
            "CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + table + " BEGIN " + log +
                "NEW.id, randomblob(8)); END",
            "CREATE TRIGGER " + name + "_update AFTER UPDATE OF id, tarjome ON " + table +
                " BEGIN " + log +
                "OLD.id, randomblob(8)); INSERT INTO lexora_changes (tbl, id, stamp) SELECT '" +
                table + "', NEW.id, randomblob(8) WHERE NEW.id IS NOT OLD.id; END",
            "CREATE TRIGGER " + name + "_delete AFTER DELETE ON " + table + " BEGIN " + log +
                "OLD.id, randomblob(8)); END",
        };
        for (const QByteArray& sql : triggers)
            db_.exec(sql.constData());
    }
    // Whoever writes keeps the log short; an index that falls behind its
    // oldest entry is built anew.
    db_.exec("DROP TRIGGER IF EXISTS lexora_changes_bound");
    db_.exec(("CREATE TRIGGER lexora_changes_bound AFTER INSERT ON lexora_changes BEGIN "
              "DELETE FROM lexora_changes WHERE seq <= NEW.seq - " +
              QByteArray::number(kLogEntries) + "; END")
                 .constData());
    // A log that is never empty gives every build a position and a stamp.
    db_.exec("INSERT INTO lexora_changes (tbl, id, stamp) SELECT '', 0, randomblob(8) "
             "WHERE NOT EXISTS (SELECT 1 FROM lexora_changes)");
    work.commit();
}

bool SqliteFullTextIndex::stale(const QString& table, bool loose) {
    openIndex();
    const std::optional<State> state = readState(ftTable(table, loose));
    if (!state)
        return true;
    ReadSnapshot snapshot(db_);
    if (state->stamp.isNull())
        // Built without a log, by this connection, which never writes.
        return !path_.isEmpty() || state->position != db_.dataVersion();
    if (!logUsable(table) || stampAt(db_, state->position) != state->stamp)
        return true;
    // Catching up rewrites each changed row; past a quarter of the table
    // (an import that replaced it, say) building anew is quicker.
    Statement pending(db_, "SELECT count(*) FROM lexora_changes WHERE seq > ?1 AND tbl=?2");
    pending.bindInt(1, state->position);
    pending.bindText(2, table);
    pending.step();
    const qint64 changes = pending.integer(0);
    return changes > 1000 && changes > schema::rowCount(db_, table) / 4;
}

bool SqliteFullTextIndex::catchUp(const QString& table, bool loose) {
    // Inside a save that is still open, the rows it wrote are not settled:
    // they are taken in at the first search after it commits.
    if (db_.inTransaction())
        return true;
    const QByteArray ft = ftTable(table, loose);
    {
        // Nothing logged since: no lock on the index is needed.
        const std::optional<State> state = readState(ft);
        if (state && !state->stamp.isNull()) {
            ReadSnapshot snapshot(db_);
            const std::optional<LogEntry> now = logHead(db_);
            if (now && now->seq == state->position && now->stamp == state->stamp)
                return true;
        }
    }
    // The index's write lock first, then the dictionary's snapshot: another
    // process catching up the same file has committed by then, and this
    // snapshot is at least as new as the one it took in.
    IndexWork work(ix_);
    const std::optional<State> state = readState(ft);
    if (!state)
        return false;
    if (state->stamp.isNull())
        return true;
    ReadSnapshot snapshot(db_);
    if (!logUsable(table) || stampAt(db_, state->position) != state->stamp)
        return false;
    const std::optional<LogEntry> now = logHead(db_);
    if (!now || now->seq == state->position)
        return true;
    Statement changed(db_, "SELECT DISTINCT id FROM lexora_changes "
                           "WHERE tbl=?1 AND seq > ?2 AND seq <= ?3");
    changed.bindText(1, table);
    changed.bindInt(2, state->position);
    changed.bindInt(3, now->seq);
    Statement read(db_, ("SELECT tarjome FROM \"" + table.toUtf8() + "\" WHERE id=?1").constData());
    IndexStatement remove(ix_, "DELETE FROM " + ft + " WHERE rowid=?1");
    IndexStatement insert(ix_, "INSERT INTO " + ft + " (rowid, body) VALUES (?1, ?2)");
    while (changed.step()) {
        const qint64 id = changed.integer(0);
        remove.bindInt(1, id);
        remove.run();
        remove.reset();
        read.reset();
        read.bindInt(1, id);
        if (read.step() && !read.isNull(0)) {
            insert.bindInt(1, id);
            insert.bindText(2, folded(read.text(0), loose));
            insert.run();
            insert.reset();
        }
    }
    IndexStatement record(ix_,
                          "UPDATE lexora_fulltext_state SET position=?2, stamp=?3 WHERE tbl=?1");
    record.bindUtf8(1, ft);
    record.bindInt(2, now->seq);
    record.bindText(3, now->stamp);
    record.run();
    work.commit();
    return true;
}

bool SqliteFullTextIndex::mustBuild(const QString& table, bool loose) {
    return onIndex(true, [&] { return stale(table, loose); });
}

bool SqliteFullTextIndex::buildTable(const QString& table, bool loose, const Progress& progress) {
    openIndex();
    if (!db_.isReadOnly())
        ensureLog();
    // A damaged file is dropped on the way; the build then starts again on
    // the new, empty one.
    std::optional<bool> built = onIndex(std::optional<bool>(), [&] {
        return std::optional<bool>(buildOnce(table, loose, progress));
    });
    if (!built)
        built = buildOnce(table, loose, progress);
    return *built;
}

bool SqliteFullTextIndex::buildOnce(const QString& table, bool loose, const Progress& progress) {
    const QByteArray ft = ftTable(table, loose);
    IndexWork work(ix_);
    // The position and the rows are read in one snapshot: a change made
    // after it is in the log with a later position, and is taken in later.
    ReadSnapshot snapshot(db_);
    State state{db_.dataVersion(), QString()};
    if (logUsable(table)) {
        if (const std::optional<LogEntry> head = logHead(db_))
            state = {head->seq, head->stamp};
    }
    if (state.stamp.isNull() && !path_.isEmpty())
        throw Error(lexora::tr("The full-text index of %1 cannot be kept in step with the "
                               "database: its change log is missing.")
                        .arg(table));
    const qint64 total = schema::rowCount(db_, table);
    execOnIndex(ix_, ("DROP TABLE IF EXISTS " + ft).constData());
    // Case-sensitive trigrams: the folded text is matched exactly, as the
    // filter matches keys; detail=full keeps the positions phrase matching needs.
    execOnIndex(ix_, ("CREATE VIRTUAL TABLE " + ft +
                      " USING fts5(body, tokenize='trigram case_sensitive 1', detail=full)")
                         .constData());
    Statement read(db_,
                   ("SELECT id, tarjome FROM \"" + table.toUtf8() + "\" WHERE tarjome IS NOT NULL")
                       .constData());
    IndexStatement insert(ix_, "INSERT INTO " + ft + " (rowid, body) VALUES (?1, ?2)");
    qint64 done = 0;
    while (read.step()) {
        insert.bindInt(1, read.integer(0));
        insert.bindText(2, folded(read.text(1), loose));
        insert.run();
        insert.reset();
        if (++done % 1000 == 0 && progress && !progress(done, total))
            return false;
    }
    if (progress && !progress(total, total))
        return false;
    IndexStatement record(ix_, "INSERT OR REPLACE INTO lexora_fulltext_state "
                               "(tbl, position, stamp) VALUES (?1, ?2, ?3)");
    record.bindUtf8(1, ft);
    record.bindInt(2, state.position);
    record.bindUtf8(3, state.stamp.isNull() ? QByteArray() : state.stamp.toUtf8());
    record.run();
    work.commit();
    return true;
}

std::optional<std::vector<qint64>>
SqliteFullTextIndex::idsHolding(const QString& table, const QString& text, bool loose) {
    // One phrase: the trigrams of the folded text in a row, so the text
    // itself, matched exactly by the case-sensitive index.
    QString phrase = text;
    phrase.replace(u'"', QStringLiteral("\"\""));
    phrase = u'"' + phrase + u'"';
    using Ids = std::optional<std::vector<qint64>>;
    return onIndex(Ids(), [&]() -> Ids {
        if (stale(table, loose) || !catchUp(table, loose))
            return std::nullopt;
        const QByteArray ft = ftTable(table, loose);
        IndexStatement st(ix_, "SELECT rowid FROM " + ft + " WHERE " + ft + " MATCH ?1");
        st.bindText(1, phrase);
        std::vector<qint64> ids;
        try {
            while (st.step())
                ids.push_back(st.integer(0));
        } catch (const IndexError& e) {
            // A query the index cannot read is the query's fault, not the file's.
            if ((e.engineCode() & 0xff) == SQLITE_ERROR)
                throw Error(e.message(), e.engineCode());
            throw;
        }
        return ids;
    });
}

std::vector<FullTextIndex::Hit> SqliteFullTextIndex::hitsOf(const QString& table,
                                                            const std::vector<qint64>& ids) {
    QByteArray list = "[";
    for (const qint64 id : ids)
        list += QByteArray::number(id) + ',';
    if (list.size() > 1)
        list.chop(1);
    list += ']';
    Statement st(db_, ("SELECT id, vag, tarjome FROM \"" + table.toUtf8() +
                       "\" WHERE id IN (SELECT value FROM json_each(?1)) ORDER BY zvag, id")
                          .constData());
    st.bindUtf8(1, list);
    std::vector<Hit> hits;
    while (st.step())
        hits.push_back({st.integer(0), st.text(1), st.text(2)});
    return hits;
}

qint64 SqliteFullTextIndex::fileSize() const {
    return path_.isEmpty() ? 0 : QFileInfo(path_).size();
}

} // namespace lexora
