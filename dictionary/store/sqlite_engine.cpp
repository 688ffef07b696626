#include "dictionary/store/sqlite_engine.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/file_trouble.h"
#include "dictionary/store/plain/file_checks.h"
#include "dictionary/store/sqlite_fulltext.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>
#include <unistd.h>

namespace lexora {

namespace {

[[noreturn]] void throwEngineError(sqlite3* db, int code, const QString& context = {}) {
    // A full disk, an I/O error, a read-only or locked file is named as such.
    QString text = QString::fromStdString(plain::engineFailureText(db, code, &translated));
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    throw Error(text, code);
}

// One prepared statement on a connection; see Engine::Cursor.
class SqliteCursor final : public Engine::Cursor {
public:
    SqliteCursor(sqlite3* db, const char* sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK)
            throwEngineError(db_, rc);
    }
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    void bindNull(int index) override { sqlite3_bind_null(stmt_, index); }
    void bindInt(int index, qint64 value) override { sqlite3_bind_int64(stmt_, index, value); }
    void bindReal(int index, double value) override { sqlite3_bind_double(stmt_, index, value); }
    void bindText(int index, const QString& value) override;
    void bindUtf8(int index, QByteArrayView value) override {
        if (value.isNull())
            sqlite3_bind_null(stmt_, index);
        else
            sqlite3_bind_text(stmt_, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int index, QByteArrayView value) override {
        sqlite3_bind_blob(stmt_, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    }
    int run() override;
    bool step() override;
    void reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    EngineValue::Type type(int column) const override;
    qint64 integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const override { return sqlite3_column_double(stmt_, column); }
    QByteArrayView utf8(int column) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (!p)
            return QByteArrayView();
        // A non-null pointer for an empty text, so that it is not taken for Null.
        return QByteArrayView(p, sqlite3_column_bytes(stmt_, column));
    }
    QByteArrayView blob(int column) const override {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        const int n = sqlite3_column_bytes(stmt_, column);
        return n > 0 ? QByteArrayView(p, n) : QByteArrayView("", 0);
    }
    qint64 lastInsertId() const override { return sqlite3_last_insert_rowid(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void SqliteCursor::bindText(int index, const QString& value) {
    if (value.isNull()) {
        sqlite3_bind_null(stmt_, index);
        return;
    }
    // As UTF-8: SQLite drops a byte-order mark at the start of UTF-16 text,
    // and a field may begin with U+FEFF. Encoded straight into memory the
    // engine takes over, so the bytes are not copied a second time.
    const qsizetype bytes = encodedUtf8Size(value);
    char* utf8 = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(bytes) + 1));
    if (!utf8)
        throw Error(QStringLiteral("Out of memory binding a text of %1 bytes.").arg(bytes));
    encodeUtf8Into(value, utf8);
    sqlite3_bind_text64(stmt_, index, utf8, sqlite3_uint64(bytes), sqlite3_free, SQLITE_UTF8);
}

int SqliteCursor::run() {
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The message belongs to the step; resetting first would keep it,
        // but read it while it is certainly the step's own.
        const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        throw Error(why, rc);
    }
    sqlite3_reset(stmt_);
    return sqlite3_changes(db_);
}

bool SqliteCursor::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // A failing disk or a full one is named as such, with the file; the
    // connection keeps the error through the reset.
    sqlite3_reset(stmt_);
    throwEngineError(db_, rc);
}

EngineValue::Type SqliteCursor::type(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return EngineValue::Type::Integer;
    case SQLITE_FLOAT:
        return EngineValue::Type::Real;
    case SQLITE_TEXT:
        return EngineValue::Type::Text;
    case SQLITE_BLOB:
        return EngineValue::Type::Blob;
    default:
        return EngineValue::Type::Null;
    }
}

} // namespace

SqliteEngine::~SqliteEngine() {
    close();
}

void SqliteEngine::open(const QString& path) {
    close();
    QFileInfo info(path);
    if (!info.exists())
        throw Error(lexora::tr("The dictionary database %1 does not exist.").arg(path));
    if (info.isDir())
        throw Error(lexora::tr("%1 is a folder, not a dictionary database.").arg(path));

    // Only SQLite opens the file: the first bytes are read through the
    // connection's own descriptor (see plain::readThroughConnection).
    if (::access(QFile::encodeName(path).constData(), R_OK) != 0)
        throw Error(lexora::tr("The dictionary database %1 cannot be read: %2")
                        .arg(path, systemErrorText(errno)));

    // A database this user cannot write is opened read-only, so nothing (no
    // journal, no -wal or -shm) is created beside it. A WAL-mode file cannot
    // be read without a -shm file next to it; unless a -wal file shows that
    // commits are waiting there, it is opened immutable, which needs none.
    // A rollback-journal file (the shipped sample) is read with ordinary
    // locking instead, so a writer elsewhere (the file's owner) is still seen
    // consistently.
    const bool readOnly = !fileAndFolderWritable(path);
    // One connection used from one thread: no need for the engine's per-call locking.
    const int flags =
        SQLITE_OPEN_NOMUTEX | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    const auto connect = [&path](const QByteArray& name, int how) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(name.constData(), &db, how, nullptr);
        if (rc != SQLITE_OK) {
            QString why =
                db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
            const int systemError = db ? sqlite3_system_errno(db) : 0;
            sqlite3_close(db);
            throw Error(describeFileTrouble(classifyFileTrouble(rc, systemError), path, why), rc);
        }
        return db;
    };
    QByteArray native = path.toUtf8();
    sqlite3* db = connect(native, flags);
    // Opening reads nothing yet: the header is checked before SQLite reads
    // the file as a database.
    const std::optional<std::string> read =
        plain::readThroughConnection(db, 0, plain::kHeaderBytes);
    if (!read) {
        sqlite3_close(db);
        throw Error(lexora::tr("The dictionary database %1 cannot be read: %2")
                        .arg(path, systemErrorText(EIO)));
    }
    const plain::FileHeader head = plain::classifyHeader(*read);
    const auto refuse = [&db](const QString& why) {
        sqlite3_close(db);
        throw Error(why);
    };
    if (head.kind == plain::FileHeader::Kind::Access)
        refuse(lexora::tr("%1 is a Microsoft Access database. Lexora keeps its "
                          "dictionaries in its own format and cannot open it as it is.")
                   .arg(path));
    if (head.kind == plain::FileHeader::Kind::Other)
        refuse(lexora::tr("%1 is not a Lexora dictionary database.").arg(path));
    if (readOnly && head.wal && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        // Closing a connection leaves SQLite's locks alone: it keeps the
        // descriptor while another connection of the process holds one.
        sqlite3_close(db);
        native =
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
        db = connect(native, flags | SQLITE_OPEN_URI);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // Reading the schema is what tells a damaged or foreign file apart.
    int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_IOERR_SHMSIZE || rc == SQLITE_IOERR_SHMOPEN || rc == SQLITE_IOERR_SHMMAP) {
        // A full disk has no room for the shared index a WAL file is read
        // through. With the index kept in this process's memory instead,
        // reading still works; the price is that the file is this
        // connection's alone while it is open.
        sqlite3_close(db);
        db = nullptr;
        sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        FileTrouble trouble = classifyFileTrouble(rc, sqlite3_system_errno(db), db);
        // The engine says only that it cannot open what a WAL file needs
        // beside it; a file or folder that may not be written is the reason.
        if (trouble == FileTrouble::Other && !fileAndFolderWritable(path))
            trouble = FileTrouble::ReadOnly;
        sqlite3_close(db);
        throw Error(describeFileTrouble(trouble, path, why), rc);
    }
    // WAL with full sync keeps every post durable at a fraction of the cost
    // of the rollback journal.
    if (!readOnly) {
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    db_ = db;
    path_ = path;
    readOnly_ = readOnly;
}

void SqliteEngine::close() noexcept {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    readOnly_ = false;
}

void SqliteEngine::create(const QString& path, qint64 keyVersion) {
    if (QFileInfo::exists(path))
        throw Error(lexora::tr("%1 already exists.").arg(path));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        QString why =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw Error(lexora::tr("Cannot create %1: %2").arg(path, why), rc);
    }
    // Opening reads every table whole; 16 KiB pages read a dictionary with a
    // quarter of the reads 4 KiB pages take, and still write little per post.
    // Column order matters: a row is appended as values given to the columns
    // in order. A headword longer than a line of text is refused, as the
    // dictionaries' original format refused it.
    static const char* const kSchema = R"sql(
PRAGMA page_size=16384;
BEGIN;
CREATE TABLE ar2fa (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT, flaq BOOLEAN, cat INTEGER);
CREATE INDEX ar2fa_zvag ON ar2fa (zvag);
CREATE TABLE fa2ar (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT, flaq BOOLEAN, cat INTEGER);
CREATE INDEX fa2ar_zvag ON fa2ar (zvag);
CREATE TABLE Lisan (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT);
CREATE INDEX Lisan_zvag ON Lisan (zvag);
CREATE TABLE Sihah (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT);
CREATE INDEX Sihah_zvag ON Sihah (zvag);
COMMIT;
PRAGMA journal_mode=WAL;
)sql";
    const QByteArray stamp = "PRAGMA user_version=" + QByteArray::number(keyVersion);
    char* msg = nullptr;
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, stamp.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        QString text = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
        sqlite3_free(msg);
        const FileTrouble trouble = classifyFileTrouble(rc, sqlite3_system_errno(db));
        if (trouble == FileTrouble::DiskFull || trouble == FileTrouble::IoError)
            text = describeFileTrouble(trouble, QFileInfo(path).absolutePath(), text).chopped(1);
        sqlite3_close(db);
        QFile::remove(path);
        throw Error(lexora::tr("Cannot create %1: %2").arg(path, text), rc);
    }
    sqlite3_close(db);
}

std::unique_ptr<Engine::Cursor> SqliteEngine::prepare(const char* sql) {
    return std::make_unique<SqliteCursor>(db_, sql);
}

void SqliteEngine::exec(const char* sql) {
    if (!db_)
        throw Error(lexora::tr("The dictionary database is not open."));
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        QString text = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
        sqlite3_free(msg);
        const FileTrouble trouble = classifyFileTrouble(rc, sqlite3_system_errno(db_));
        if (trouble != FileTrouble::Other && trouble != FileTrouble::NotADictionary)
            text = describeFileTrouble(trouble, path_, text);
        throw Error(text, rc);
    }
}

QString SqliteEngine::refusalReason(const QString& why) const {
    sqlite3* db = db_;
    // A connection opened read-only refuses every write; the file is named.
    if (sqlite3_db_readonly(db, "main") == 1)
        return describeFileTrouble(FileTrouble::ReadOnly,
                                   QString::fromUtf8(sqlite3_db_filename(db, "main")), {})
                   .chopped(1) +
               lexora::tr("; nothing was saved");
    // A full disk or a locked file is no fault of the entry.
    const FileTrouble trouble =
        classifyFileTrouble(sqlite3_extended_errcode(db), sqlite3_system_errno(db));
    if (trouble != FileTrouble::Other && trouble != FileTrouble::NotADictionary)
        // The engine's own words: the message passed in already names the trouble.
        return describeFileTrouble(trouble, QString::fromUtf8(sqlite3_db_filename(db, "main")),
                                   QString::fromUtf8(sqlite3_errmsg(db)))
            .chopped(1); // the caller ends the sentence
    if (why.contains(QLatin1String("headword_length")))
        return lexora::tr("the database refuses a headword longer than 255 characters");
    return lexora::tr("the database refused the entry: %1").arg(why);
}

int SqliteEngine::readOnlyCode() const {
    return SQLITE_READONLY;
}

QString SqliteEngine::displayName() const {
    return QDir::toNativeSeparators(path_);
}

// ---- The dialect ----------------------------------------------------------------

QByteArray SqliteEngine::tableSql(TableSql which, const QString& table, bool bilingual,
                                  bool deferred) const {
    // An INTEGER PRIMARY KEY goes on from the largest id: nothing to do after
    // ids were given.
    return commonTableSql(which, table, bilingual, deferred,
                          {.nullSafeEquals = "IS", .insertSuffix = ""});
}

QByteArray SqliteEngine::firstRowsSql(const QString& table, bool bilingual, bool deferred,
                                      uint32_t rows) const {
    // Straight off the zvag index, whose entries are ordered by zvag, then
    // rowid, which is id: a few pages.
    return tableSql(TableSql::SelectRows, table, bilingual, deferred) +
           " ORDER BY zvag, id LIMIT " + QByteArray::number(rows);
}

namespace {
qint64 single(SqliteEngine& engine, const char* sql, const QString& parameter = {}) {
    const std::unique_ptr<Engine::Cursor> st = engine.prepare(sql);
    if (!parameter.isNull())
        st->bindText(1, parameter);
    st->step();
    return st->integer(0);
}
} // namespace

TableLayout SqliteEngine::layoutOf(const QString& table) {
    TableLayout layout;
    layout.exists =
        single(*this, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1", table);
    if (!layout.exists)
        return layout;
    {
        const std::unique_ptr<Cursor> st = prepare("SELECT name FROM pragma_table_info(?1)");
        st->bindText(1, table);
        while (st->step())
            layout.columns << decodeUtf8(st->utf8(0));
    }
    layout.keyIndexed =
        single(*this,
               "SELECT count(*) FROM pragma_index_list(?1) AS l "
               "WHERE (SELECT name FROM pragma_index_info(l.name) WHERE seqno=0)='zvag'",
               table) > 0;
    return layout;
}

qint64 SqliteEngine::keyVersion() {
    return single(*this, "PRAGMA user_version");
}

void SqliteEngine::setKeyVersion(qint64 version) {
    exec(("PRAGMA user_version=" + QByteArray::number(version)).constData());
}

// ---- Memory ---------------------------------------------------------------------

void SqliteEngine::setPageCacheKiB(int kib) {
    exec(("PRAGMA cache_size=-" + QByteArray::number(kib)).constData());
}

void SqliteEngine::beginWholeRead() {
    savedCacheSize_ = single(*this, "PRAGMA cache_size");
    exec("PRAGMA cache_size=-256");
}

void SqliteEngine::endWholeRead() noexcept {
    try {
        exec("PRAGMA shrink_memory");
        exec(("PRAGMA cache_size=" + QByteArray::number(savedCacheSize_)).constData());
    } catch (const Error&) {
        // only pragmas on an open connection; the read's own error matters more
    }
}

void SqliteEngine::releaseMemory() {
    exec("PRAGMA shrink_memory");
}

// ---- Locking --------------------------------------------------------------------

void SqliteEngine::beginWrite() {
    // The write lock from the start: a save never meets another writer half-way
    // (the busy timeout set at open waits for one to finish).
    exec("BEGIN IMMEDIATE");
}

void SqliteEngine::commit() {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return;
    const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Error(why, rc);
}

void SqliteEngine::rollback() noexcept {
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteEngine::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

// ---- Change detection -----------------------------------------------------------

qint64 SqliteEngine::changeStamp() {
    return single(*this, "PRAGMA data_version");
}

// ---- Full-text search -----------------------------------------------------------

std::unique_ptr<FullTextIndex> SqliteEngine::openFullText(Database& db) {
    // The index keeps a connection of its own to its file and reads the
    // dictionary through `db`, so it follows `db` when that is opened again.
    return std::make_unique<SqliteFullTextIndex>(db);
}

} // namespace lexora
