#include "dictionary/store/database.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/file_trouble.h"
#include "dictionary/store/row.h"
#include "dictionary/store/utf8.h"
#include "dictionary/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace lexora {

// ---- Statement ---------------------------------------------------------------

namespace {

[[noreturn]] void throwEngineError(sqlite3* db, int code, const QString& context = {}) {
    QString text =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    // A full disk, an I/O error, a read-only or locked file is named as such.
    const QString path = db ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : QString();
    const FileTrouble trouble = classifyFileTrouble(code, db ? sqlite3_system_errno(db) : 0, db);
    if (db && trouble != FileTrouble::Other && trouble != FileTrouble::NotADictionary)
        text = describeFileTrouble(trouble, path, text);
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    throw Error(text, code);
}

} // namespace

Statement::Statement(Database& db, const char* sql) : db_(db.db_) {
    if (!db_)
        throw Error(lexora::tr("The dictionary database is not open."));
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throwEngineError(db_, rc);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void Statement::bindText(int index, const QString& value) {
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

void Statement::bindUtf8(int index, const QByteArray& value) {
    if (value.isNull()) {
        sqlite3_bind_null(stmt_, index);
        return;
    }
    sqlite3_bind_text(stmt_, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

void Statement::bindInt(int index, qint64 value) {
    sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
}

void Statement::bindValue(int index, const EngineValue& v) {
    switch (v.type) {
    case EngineValue::Type::Null:
        sqlite3_bind_null(stmt_, index);
        break;
    case EngineValue::Type::Integer:
        sqlite3_bind_int64(stmt_, index, v.integer);
        break;
    case EngineValue::Type::Real:
        sqlite3_bind_double(stmt_, index, v.real);
        break;
    case EngineValue::Type::Text:
        sqlite3_bind_text(stmt_, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    case EngineValue::Type::Blob:
        sqlite3_bind_blob(stmt_, index, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
}

int Statement::run() {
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

bool Statement::step() {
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

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

EngineValue::Type Statement::type(int column) const {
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

EngineValue Statement::value(int column, EngineValue::Type type) const {
    EngineValue v;
    v.type = type;
    switch (type) {
    case EngineValue::Type::Null:
        break;
    case EngineValue::Type::Integer:
        v.integer = sqlite3_column_int64(stmt_, column);
        break;
    case EngineValue::Type::Real:
        v.real = sqlite3_column_double(stmt_, column);
        break;
    case EngineValue::Type::Text:
    case EngineValue::Type::Blob: {
        const void* p = type == EngineValue::Type::Text
                            ? static_cast<const void*>(sqlite3_column_text(stmt_, column))
                            : sqlite3_column_blob(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        v.bytes = n > 0 ? QByteArray(static_cast<const char*>(p), n) : QByteArray("", 0);
        break;
    }
    }
    return v;
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

QString Statement::text(int column) const {
    const QByteArrayView bytes = utf8(column);
    if (bytes.isNull())
        return QString();
    return bytes.isEmpty() ? QStringLiteral("") : decodeUtf8(bytes);
}

QByteArrayView Statement::utf8(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p)
        return QByteArrayView();
    // A non-null pointer for an empty text, so that it is not taken for Null.
    return QByteArrayView(p, sqlite3_column_bytes(stmt_, column));
}

qint64 Statement::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

namespace {

// Access (Jet and ACE) files carry their engine's name at offset 4.
bool looksLikeAccess(const QByteArray& head) {
    return head.size() >= 19 &&
           (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

} // namespace

Database::Database() = default;

Database::~Database() {
    close();
}

void Database::open(const QString& path) {
    close();
    QFileInfo info(path);
    if (!info.exists())
        throw Error(lexora::tr("The dictionary database %1 does not exist.").arg(path));
    if (info.isDir())
        throw Error(lexora::tr("%1 is a folder, not a dictionary database.").arg(path));

    // Only SQLite opens the file: the first bytes are read through the
    // connection's own descriptor (see readThroughConnection).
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
    const std::optional<QByteArray> read = readThroughConnection(db, 0, 100);
    if (!read) {
        sqlite3_close(db);
        throw Error(lexora::tr("The dictionary database %1 cannot be read: %2")
                        .arg(path, systemErrorText(EIO)));
    }
    const QByteArray& head = *read;
    const auto refuse = [&db](const QString& why) {
        sqlite3_close(db);
        throw Error(why);
    };
    if (looksLikeAccess(head))
        refuse(lexora::tr("%1 is a Microsoft Access database. Lexora keeps its "
                          "dictionaries in its own format and cannot open it as it is.")
                   .arg(path));
    if (!head.startsWith(QByteArray("SQLite format 3\0", 16)) && !head.isEmpty())
        refuse(lexora::tr("%1 is not a Lexora dictionary database.").arg(path));
    const bool wal = head.size() > 19 && head.at(18) == 2 && head.at(19) == 2;
    if (readOnly && wal && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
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
    // Tables read from now on are at least this new; a save that finds the
    // version changed reads them again.
    seenDataVersion_ = dataVersion();
    readOnly_ = readOnly;
}

Error readOnlyError(const QString& path) {
    return Error(
        describeFileTrouble(FileTrouble::ReadOnly, QDir::toNativeSeparators(path), {}).chopped(1) +
            lexora::tr("; nothing was saved."),
        SQLITE_READONLY);
}

void Database::requireWritable() const {
    if (readOnly_)
        throw readOnlyError(path_);
}

void Database::close() {
    rollbackWrite();
    const auto listeners = listeners_;
    for (ChangeListener* l : listeners)
        l->connectionClosing();
    readOnly_ = false;
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

QString Database::refusalReason(const QString& why) const {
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

void Database::exec(const char* sql) {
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

bool Database::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

// ---- Write transactions ------------------------------------------------------

qint64 Database::dataVersion() {
    Statement st(*this, "PRAGMA data_version");
    st.step();
    return st.integer(0);
}

void Database::beginWrite() {
    if (!db_)
        throw Error(lexora::tr("The dictionary database is not open."));
    if (writeDepth_ > 0) {
        checkInTransaction();
        ++writeDepth_;
        return;
    }
    requireWritable();
    exec("BEGIN IMMEDIATE");
    writeDepth_ = 1;
    try {
        checkForeignWrites();
    } catch (...) {
        rollbackWrite();
        throw;
    }
}

void Database::checkForeignWrites() {
    // Holding the write lock, no one else can commit until this transaction
    // ends: what is read now stays true for the whole save.
    const qint64 version = dataVersion();
    if (version != seenDataVersion_) {
        tellFileChanged();
        seenDataVersion_ = version;
    }
}

void Database::checkInTransaction() {
    // Some errors (a full disk, an I/O error) make the engine roll the whole
    // transaction back; a write after that would go to the file on its own.
    if (writeDepth_ > 0 && sqlite3_get_autocommit(db_)) {
        throw Error(lexora::tr(
            "The database gave up the save after an earlier error; nothing of it was saved."));
    }
}

void Database::noteJoinedWrite(const QString& ifUndone) {
    if (writeDepth_ > 0)
        joinedWrites_ << ifUndone;
}

void Database::endWrite(const Error* cause) {
    if (writeDepth_ == 0)
        return;
    if (--writeDepth_ > 0)
        return;
    const QStringList joined = std::exchange(joinedWrites_, {});
    // One message of what the file holds: the cause told as a failure of a
    // save of which nothing was kept, then why, then what else went with it.
    const auto lostWith = [&](const QString& lost) {
        QStringList parts;
        if (cause)
            parts << cause->messageIfRolledBack();
        parts << lost << joined;
        return parts.join(u' ');
    };
    if (!sqlite3_get_autocommit(db_)) {
        const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        refreshAfterRollback();
        throw Error(lostWith(lexora::tr("The save could not be written to the file (%1); "
                                        "nothing of it was saved.")
                                 .arg(why)),
                    rc);
    }
    // The engine rolled back already: memory holds writes the file lost.
    refreshAfterRollback();
    throw Error(lostWith(lexora::tr(
                    "The database gave up the save after an error; nothing of it was saved.")),
                cause ? cause->engineCode() : 0);
}

void Database::rollbackWrite() noexcept {
    if (writeDepth_ == 0)
        return;
    writeDepth_ = 0;
    joinedWrites_.clear();
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::refreshAfterRollback() {
    try {
        tellFileChanged();
        seenDataVersion_ = dataVersion();
    } catch (const Error&) {
        // The file cannot be read either: keep the error that says why the
        // save failed; the next save tries again from a changed version.
        seenDataVersion_ = -1;
    }
}

void Database::tellFileChanged() {
    const auto listeners = listeners_;
    for (ChangeListener* l : listeners)
        l->fileChangedElsewhere();
}

void Database::addChangeListener(ChangeListener* l) {
    listeners_.push_back(l);
}

void Database::removeChangeListener(ChangeListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

bool Database::catchUpWithOtherWriters() {
    if (!db_ || writing() || inTransaction())
        return false;
    const qint64 version = dataVersion();
    if (version == seenDataVersion_)
        return false;
    tellFileChanged();
    seenDataVersion_ = version;
    return true;
}

WriteScope::~WriteScope() {
    if (ended_)
        return;
    // Left by an error that is not the core's own: commit what was written,
    // as the failure rule asks, without throwing from a destructor.
    try {
        db_.endWrite();
    } catch (...) {
    }
}

void WriteScope::end() {
    ended_ = true;
    db_.endWrite();
}

void WriteScope::endAfter(const Error& cause) {
    ended_ = true;
    db_.endWrite(&cause);
}

Transaction::Transaction(Database& db) : db_(db) {
    if (db_.writing())
        throw Error(lexora::tr("An import cannot start while a save is running."));
    db_.beginWrite();
}

Transaction::~Transaction() {
    if (!finished_)
        db_.rollbackWrite();
}

void Transaction::commit() {
    finished_ = true;
    db_.endWrite();
}

} // namespace lexora
