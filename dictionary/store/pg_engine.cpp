#include "dictionary/store/pg_engine.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/fulltext_index.h"
#include "dictionary/store/pg/pg_connection.h"
#include "dictionary/store/pg_fulltext.h"
#include "dictionary/store/plain/server_sql.h"
#include "dictionary/translate.h"

#include <optional>
#include <vector>

namespace lexora {

namespace {

// The code a write refused for want of rights carries, as the callers know
// read-only refusals (the same number SQLite gives them).
constexpr int kReadOnlyCode = 8;

// pg_type's numbers of the types the tables use.
enum : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
};

QByteArray quoted(const QString& table) {
    return '"' + table.toUtf8() + '"';
}

// The schema of a new database. The tables keep the file's columns; zvag is
// compared byte by byte (the "C" collation), as memory and SQLite order it.
// A category is any 64-bit number, as a file's integer and memory's are.
// Both trigger functions run with their owner's rights, so a role that may
// write the dictionaries needs no rights on the bookkeeping tables.
QByteArray schemaSql(qint64 keyVersion) {
    QByteArray sql = R"sql(
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE TABLE lexora_meta (key text PRIMARY KEY, value bigint NOT NULL, xact xid8);
CREATE TABLE lexora_changes (seq bigserial PRIMARY KEY, tbl text NOT NULL, id bigint NOT NULL);
CREATE FUNCTION lexora_changed() RETURNS trigger LANGUAGE plpgsql
  SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  -- Once per transaction: the stamp is what tells other connections.
  UPDATE lexora_meta SET value = value + 1, xact = pg_current_xact_id()
    WHERE key = 'stamp' AND xact IS DISTINCT FROM pg_current_xact_id();
  PERFORM pg_notify('lexora_changed', TG_TABLE_NAME);
  RETURN NULL;
END $$;
CREATE FUNCTION lexora_log() RETURNS trigger LANGUAGE plpgsql
  SECURITY DEFINER SET search_path FROM CURRENT AS $$
BEGIN
  IF TG_OP <> 'INSERT' THEN
    INSERT INTO lexora_changes (tbl, id) VALUES (TG_TABLE_NAME, OLD.id);
  END IF;
  IF TG_OP <> 'DELETE' AND (TG_OP = 'INSERT' OR NEW.id <> OLD.id) THEN
    INSERT INTO lexora_changes (tbl, id) VALUES (TG_TABLE_NAME, NEW.id);
  END IF;
  RETURN NULL;
END $$;
-- A save's start: the save lock, then the stamp's row, which every writer's
-- trigger updates: no one commits a change to the dictionaries until the
-- save ends.
CREATE FUNCTION lexora_begin_save(lock bigint) RETURNS bigint LANGUAGE plpgsql
  SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  stamp bigint;
BEGIN
  PERFORM set_config('lock_timeout', '10s', true);
  PERFORM pg_advisory_xact_lock(lock);
  SELECT value INTO stamp FROM lexora_meta WHERE key = 'stamp' FOR UPDATE;
  RETURN stamp;
END $$;
)sql";
    sql += "INSERT INTO lexora_meta (key, value) VALUES ('stamp', 0), ('folding', " +
           QByteArray::number(keyVersion) + ");\n";
    for (const DictionaryKindInfo& info : kDictionaryKinds) {
        const QString name = tableName(info.kind);
        const QByteArray t = quoted(name);
        sql += "CREATE TABLE " + t +
               " (id bigserial PRIMARY KEY,"
               " vag text CONSTRAINT headword_length CHECK (char_length(vag) <= 255),"
               " zvag text COLLATE \"C\", tarjome text" +
               (info.bilingual ? QByteArray(", flaq integer, cat bigint") : QByteArray()) + ");\n";
        sql += "CREATE INDEX " + quoted(name + QStringLiteral("_zvag")) + " ON " + t +
               " (zvag NULLS FIRST, id);\n";
        sql += "CREATE TRIGGER " + quoted(name + QStringLiteral("_changed")) +
               " AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + t +
               " FOR EACH STATEMENT EXECUTE FUNCTION lexora_changed();\n";
        sql += "CREATE TRIGGER " + quoted(name + QStringLiteral("_log_insert_delete")) +
               " AFTER INSERT OR DELETE ON " + t + " FOR EACH ROW EXECUTE FUNCTION lexora_log();\n";
        sql += "CREATE TRIGGER " + quoted(name + QStringLiteral("_log_update")) +
               " AFTER UPDATE OF id, tarjome ON " + t +
               " FOR EACH ROW WHEN (OLD.id <> NEW.id OR OLD.tarjome IS DISTINCT FROM "
               "NEW.tarjome) EXECUTE FUNCTION lexora_log();\n";
    }
    return sql;
}

// One prepared statement; see Engine::Cursor. Parameters are sent as text
// and the server converts them to the columns' types; the rows of a run are
// read whole.
class PgCursor final : public Engine::Cursor {
public:
    PgCursor(PgEngine& engine, QByteArray name) : engine_(engine), name_(std::move(name)) {}

    void bindNull(int index) override { set(index, nullptr); }
    void bindInt(int index, qint64 value) override { set(index, value); }
    void bindReal(int index, double value) override {
        set(index, pg::Value::utf8(QByteArray::number(value, 'g', 17)));
    }
    void bindText(int index, const QString& value) override { set(index, pg::Value(value)); }
    void bindUtf8(int index, QByteArrayView value) override {
        if (value.isNull()) {
            set(index, nullptr);
            return;
        }
        if (value.contains('\0'))
            throw Error(lexora::tr("The text holds a NUL character, which the PostgreSQL server "
                                   "cannot store."));
        set(index, pg::Value::utf8(value.toByteArray()));
    }
    void bindBlob(int index, QByteArrayView value) override {
        // The tables hold text: bytes that are text are stored as such.
        const QString text = QString::fromUtf8(value);
        if (text.toUtf8() != value)
            throw Error(lexora::tr("The value is not text (its bytes are not UTF-8), and the "
                                   "PostgreSQL server keeps the dictionaries as text."));
        bindText(index, text.isNull() ? QStringLiteral("") : text);
    }

    int run() override {
        execute();
        const qint64 changed = result_.affectedRows();
        // An INSERT … RETURNING id gives the new row's id.
        if (result_.rows() == 1 && result_.columns() == 1)
            lastId_ = result_.integer(0, 0);
        reset();
        return int(changed);
    }
    bool step() override {
        if (!executed_)
            execute();
        return ++row_ < result_.rows();
    }
    void reset() override {
        result_ = pg::Result();
        executed_ = false;
        row_ = -1;
        params_.clear();
    }

    EngineValue::Type type(int column) const override {
        if (result_.isNull(row_, column))
            return EngineValue::Type::Null;
        switch (result_.typeOf(column)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return EngineValue::Type::Integer;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return EngineValue::Type::Real;
        case kBytea:
            return EngineValue::Type::Blob;
        default:
            return EngineValue::Type::Text;
        }
    }
    qint64 integer(int column) const override {
        if (result_.isNull(row_, column))
            return 0;
        const QByteArrayView v = result_.view(row_, column);
        if (v == "t" || v == "f")
            return v == "t" ? 1 : 0;
        return v.toLongLong();
    }
    double real(int column) const override {
        return result_.isNull(row_, column) ? 0.0 : result_.view(row_, column).toDouble();
    }
    QByteArrayView utf8(int column) const override {
        const QByteArrayView v = result_.view(row_, column);
        // A non-null pointer for an empty text, so that it is not taken for Null.
        return v.isNull() || !v.isEmpty() ? v : QByteArrayView("", 0);
    }
    QByteArrayView blob(int column) const override { return utf8(column); }
    qint64 lastInsertId() const override { return lastId_; }

private:
    void set(int index, pg::Value value) {
        if (index < 1)
            return;
        if (size_t(index) > params_.size())
            params_.resize(size_t(index), pg::Value(nullptr));
        params_[size_t(index) - 1] = std::move(value);
    }
    void execute() {
        try {
            result_ = engine_.connection().execPrepared(name_, params_);
        } catch (const pg::PgError&) {
            engine_.endFailedTransaction();
            throw;
        }
        executed_ = true;
        row_ = -1;
    }

    PgEngine& engine_;
    QByteArray name_;
    std::vector<pg::Value> params_;
    pg::Result result_;
    bool executed_ = false;
    int row_ = -1;
    qint64 lastId_ = 0;
};

} // namespace

PgEngine::PgEngine() = default;

PgEngine::~PgEngine() {
    close();
}

QByteArray PgEngine::serverSql(const char* sql) {
    return QByteArray::fromStdString(plain::serverSql(sql));
}

void PgEngine::open(const QString& where) {
    close();
    auto connection = std::make_unique<pg::Connection>(where);
    const QString description = connection->description();
    const pg::Result kept = connection->exec("SELECT to_regclass('lexora_meta') IS NOT NULL");
    if (!kept.boolean(0, 0))
        throw Error(lexora::tr("The PostgreSQL database %1 holds no Lexora dictionary. Make one "
                               "in it with: lexora-cli init --db CONNECTION")
                        .arg(description));
    // A role that may not write the dictionaries reads them, as a file that
    // may not be written is read; so does a server that takes no writes.
    QByteArray rights = "SELECT current_setting('transaction_read_only') = 'off'";
    for (const DictionaryKindInfo& info : kDictionaryKinds) {
        const QByteArray t = quoted(tableName(info.kind));
        for (const char* right : {"INSERT", "UPDATE", "DELETE"})
            rights += " AND coalesce(has_table_privilege(to_regclass('" + t + "'), '" + right +
                      "'), false)";
    }
    readOnly_ = !connection->exec(rights.constData()).boolean(0, 0);
    connection->listen(QString::fromLatin1(kChangeChannel));
    connection_ = std::move(connection);
    description_ = description;
    names_.clear();
    ownStamp_ = stampBeforeOwn_ = lastStamp_ = -1;
}

void PgEngine::close() noexcept {
    connection_.reset();
    readOnly_ = false;
    names_.clear();
}

void PgEngine::create(const QString& where, qint64 keyVersion) {
    pg::Connection connection(where);
    const pg::Result tables =
        connection.exec("SELECT string_agg(quote_ident(tablename), ', ' ORDER BY tablename) "
                        "FROM pg_tables WHERE schemaname = current_schema()");
    if (!tables.isNull(0, 0)) {
        const QString names = tables.text(0, 0);
        if (names.split(QStringLiteral(", ")).contains(QStringLiteral("lexora_meta")))
            throw Error(lexora::tr("The PostgreSQL database %1 already holds a Lexora "
                                   "dictionary; nothing was changed.")
                            .arg(connection.description()));
        throw Error(lexora::tr("The PostgreSQL database %1 holds other tables (%2). Lexora makes "
                               "its tables only in an empty database; nothing was changed.")
                        .arg(connection.description(), names));
    }
    pg::Transaction tx(connection);
    connection.execScript(schemaSql(keyVersion).constData());
    tx.commit();
}

QByteArray PgEngine::statementName(const QByteArray& sql) {
    const auto it = names_.constFind(sql);
    if (it != names_.cend())
        return *it;
    const QByteArray name = "lexora_" + QByteArray::number(names_.size() + 1);
    connection().prepare(name, sql);
    names_.insert(sql, name);
    return name;
}

pg::Connection& PgEngine::connection() {
    if (!connection_)
        throw Error(lexora::tr("The dictionary database is not open."));
    // A connection lost to a server that went away is made again by the
    // next action; while the server is still away, that action fails.
    if (connection_->isLost() && !connection_->inTransaction())
        connection_->reconnect();
    return *connection_;
}

std::unique_ptr<Engine::Cursor> PgEngine::prepare(const char* sql) {
    return std::make_unique<PgCursor>(*this, statementName(serverSql(sql)));
}

void PgEngine::exec(const char* sql) {
    // A read's snapshot (plain::Snapshot) is one state of the database for
    // all its statements, as SQLite's read transaction is.
    if (qstrcmp(sql, "BEGIN") == 0)
        sql = "BEGIN ISOLATION LEVEL REPEATABLE READ";
    try {
        connection().execScript(serverSql(sql).constData());
    } catch (const pg::PgError&) {
        endFailedTransaction();
        throw;
    }
}

void PgEngine::endFailedTransaction() noexcept {
    // The server refuses every later statement of a transaction a statement
    // failed in, and turns its commit into a rollback: it is rolled back at
    // once, so that the store sees the save given up (as when SQLite rolls a
    // transaction back itself) and its next reads run.
    if (connection_ && !connection_->isLost() && connection_->inTransaction())
        rollback();
}

QString PgEngine::refusalReason(const QString& why) const {
    if (readOnly_)
        return lexora::tr("the PostgreSQL database %1 may only be read by this user; nothing "
                          "was saved")
            .arg(description_);
    if (connection_ && connection_->isLost())
        return lexora::tr("the connection to the PostgreSQL server %1 was lost; nothing was saved")
            .arg(description_);
    if (why.contains(QLatin1String("headword_length")))
        return lexora::tr("the database refuses a headword longer than 255 characters");
    // The server's own words, without the connection's sentence around them
    // that names the server again.
    const QString refused =
        QStringLiteral("The PostgreSQL server %1 refused the statement: ").arg(description_);
    return lexora::tr("the database refused the entry: %1")
        .arg(why.startsWith(refused) ? why.mid(refused.size()) : why);
}

int PgEngine::readOnlyCode() const {
    return kReadOnlyCode;
}

// ---- The dialect ----------------------------------------------------------------

QByteArray PgEngine::tableSql(TableSql which, const QString& table, bool bilingual,
                              bool deferred) const {
    if (which == TableSql::AfterIdsGiven) {
        // The next id the table gives is past every id a copy brought.
        const QByteArray t = quoted(table);
        return "SELECT setval(pg_get_serial_sequence('" + t +
               "', 'id'), coalesce((SELECT max(id) FROM " + t + "), 0) + 1, false)";
    }
    // An insert gives its id through RETURNING; Null equals Null in the
    // optimistic checks.
    return serverSql(
        commonTableSql(which, table, bilingual, deferred,
                       {.nullSafeEquals = "IS NOT DISTINCT FROM", .insertSuffix = " RETURNING id"})
            .constData());
}

QByteArray PgEngine::firstRowsSql(const QString& table, bool bilingual, bool deferred,
                                  uint32_t rows) const {
    return tableSql(TableSql::SelectRows, table, bilingual, deferred) +
           " ORDER BY zvag NULLS FIRST, id LIMIT " + QByteArray::number(rows);
}

TableLayout PgEngine::layoutOf(const QString& table) {
    TableLayout layout;
    pg::Connection& c = connection();
    const QString name = QString::fromUtf8(quoted(table));
    const pg::Result columns =
        c.exec("SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass($1) "
               "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
               {name});
    layout.exists = columns.rows() > 0;
    for (int r = 0; r < columns.rows(); ++r)
        layout.columns << columns.text(r, 0);
    layout.keyIndexed =
        layout.exists &&
        c.exec("SELECT count(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
               "AND a.attnum = i.indkey[0] WHERE i.indrelid = to_regclass($1) "
               "AND a.attname = 'zvag'",
               {name})
                .integer(0, 0) > 0;
    return layout;
}

qint64 PgEngine::keyVersion() {
    const pg::Result r = connection().exec("SELECT value FROM lexora_meta WHERE key = 'folding'");
    return r.rows() ? r.integer(0, 0) : 0;
}

void PgEngine::setKeyVersion(qint64 version) {
    connection().exec("UPDATE lexora_meta SET value = $1 WHERE key = 'folding'", {version});
}

// ---- Locking --------------------------------------------------------------------

void PgEngine::beginWrite() {
    pg::Connection* connected = nullptr;
    try {
        connected = &connection();
        connected->begin();
    } catch (const pg::PgError& e) {
        // The server is away and the save never began: the caller keeps
        // what it meant to write, for a save once the server is back.
        if (e.connectionLost()) {
            const QString why = e.message();
            throw Error(why.endsWith(u'.') || why.endsWith(u'?')
                            ? why + u' ' + lexora::tr("Nothing was saved.")
                            : lexora::tr("%1; nothing was saved.").arg(why));
        }
        throw;
    }
    pg::Connection& c = *connected;
    try {
        const qint64 stamp =
            c.exec("SELECT lexora_begin_save($1::bigint)", {kSaveLock}).integer(0, 0);
        // What changeStamp reports for it: our own commits do not count.
        lastStamp_ = stamp == ownStamp_ ? stampBeforeOwn_ : stamp;
        beginStamp_ = stamp;
    } catch (const pg::PgError& e) {
        rollback();
        if (e.sqlState() == u"55P03")
            throw Error(lexora::tr("Another user's save on %1 has held the dictionaries for "
                                   "10 seconds; nothing was saved. Try again.")
                            .arg(description_));
        throw;
    }
}

void PgEngine::commit() {
    pg::Connection& c = *connection_;
    try {
        // The stamp's row is this save's until it ends: a stamp past the one
        // it began with is its own writes'.
        const qint64 stamp = readStamp();
        c.commit();
        if (stamp != beginStamp_) {
            stampBeforeOwn_ = lastStamp_;
            ownStamp_ = stamp;
        }
    } catch (const pg::PgError&) {
        // Nothing of the save is kept; the store then reads again.
        beginStamp_ = -1;
        endFailedTransaction();
        throw;
    }
    beginStamp_ = -1;
}

void PgEngine::rollback() noexcept {
    beginStamp_ = -1;
    if (!connection_ || connection_->isLost())
        return;
    try {
        connection_->rollback();
    } catch (const Error&) {
        // The server ends the transaction with the connection at the latest.
    }
}

bool PgEngine::inTransaction() const {
    return connection_ && !connection_->isLost() && connection_->inTransaction();
}

// ---- Change detection -----------------------------------------------------------

qint64 PgEngine::readStamp() {
    return connection().exec("SELECT value FROM lexora_meta WHERE key = 'stamp'").integer(0, 0);
}

qint64 PgEngine::changeStamp() {
    if (beginStamp_ >= 0 && inTransaction())
        return lastStamp_;
    const qint64 stamp = readStamp();
    lastStamp_ = stamp == ownStamp_ ? stampBeforeOwn_ : stamp;
    return lastStamp_;
}

int PgEngine::changeSignalSocket() const {
    return connection_ && !connection_->isLost() ? connection_->socket() : -1;
}

bool PgEngine::takeChangeSignals() {
    if (!connection_)
        return false;
    const int self = connection_->backendPid();
    bool others = false;
    for (const pg::Notification& n : connection_->drainNotifications())
        others = others || n.senderPid != self;
    return others;
}

// ---- Full-text search -----------------------------------------------------------

std::unique_ptr<FullTextIndex> PgEngine::openFullText(Database& db) {
    return std::make_unique<PgFullTextIndex>(db, *this);
}

} // namespace lexora
