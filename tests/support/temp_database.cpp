/*
 * Builds and fills a test database, then runs the tests' SQL on it, by one of two routes: the
 * SQLite library on a file, or a PostgreSQL connection. The constructor takes the route from the
 * shared `server` pointer, and from then on a non-null server_ marks a server database, so exec
 * and queryRows look at that member and not at the pointer. Both routes store the same folded keys
 * and give query results in the same text form, which lets one test check either engine. SQL meant
 * for the server passes through serverForm first.
 */
#include "tests/support/temp_database.h"

#include "dictionary/folding.h"
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

#ifdef LEXORA_POSTGRES
#include "dictionary/store/pg/pg_connection.h"
#endif

namespace lexora::testing {

namespace {

// A handle held for one scope: the constructor and each exec or queryRows on a file open their
// own, so none stays open between calls.
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open test database");
        // A lock held by another connection is waited for up to two seconds before a statement
        // fails as busy.
        sqlite3_busy_timeout(db, 2000);
    }
    ~Connection() { sqlite3_close(db); }
};

// The table name is spliced into the SQL because SQLite cannot bind an identifier, so it must be a
// plain name from the code. There is no surrounding transaction: each row commits on its own.
void fill(sqlite3* db, const char* table, const TempDatabase::Entries& entries) {
    const QByteArray sql =
        QByteArray("INSERT INTO ") + table + " (vag, zvag, tarjome) VALUES (?1, ?2, ?3)";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (const auto& e : entries) {
        const QString key = myzip(trimControls(e.headword));
        // As UTF-8, so a text that begins with U+FEFF is stored as given.
        const QByteArray fields[] = {encodeUtf8(e.headword), encodeUtf8(key),
                                     encodeUtf8(e.translation)};
        // SQLite numbers parameters from 1, hence i + 1. An empty string still has a non-null
        // pointer and is stored as empty text, not Null.
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_text(st, i + 1, fields[i].constData(), int(fields[i].size()),
                              SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        // A statement that has been stepped must be reset before new values can be bound for the
        // next entry.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// Not owned. Null means files. The destructor drops through this same pointer, so it must stay set
// and valid until the last database made on it is gone.
DatabaseServer* server = nullptr;

#ifdef LEXORA_POSTGRES

// Raised before use, giving lexora_test_1, lexora_test_2 and so on: names are unique within one
// run of the program.
int serverDatabases = 0;

// What the tests' checks ask of SQLite, defined on the server alike.
constexpr char kSqliteFunctions[] = R"sql(
CREATE FUNCTION quote(v anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v IS NULL THEN 'NULL'
              WHEN pg_typeof(v) IN ('text'::regtype, 'character varying'::regtype)
                THEN quote_literal(v::text)
              ELSE v::text END $$;
CREATE FUNCTION typeof(v anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v IS NULL THEN 'null'
              WHEN pg_typeof(v) IN ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype,
                                    'boolean'::regtype) THEN 'integer'
              WHEN pg_typeof(v) IN ('real'::regtype, 'double precision'::regtype,
                                    'numeric'::regtype) THEN 'real'
              WHEN pg_typeof(v) = 'bytea'::regtype THEN 'blob'
              ELSE 'text' END $$;
CREATE FUNCTION ifnull(v anyelement, otherwise text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT coalesce(v::text, otherwise) $$;
CREATE FUNCTION lexora_test_concat(sofar text, v text, sep text) RETURNS text LANGUAGE sql
  IMMUTABLE AS $$ SELECT CASE WHEN v IS NULL THEN sofar WHEN sofar IS NULL THEN v
                              ELSE sofar || sep || v END $$;
CREATE FUNCTION lexora_test_concat(sofar text, v text) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT lexora_test_concat(sofar, v, ',') $$;
CREATE AGGREGATE group_concat(text, text) (SFUNC = lexora_test_concat, STYPE = text);
CREATE AGGREGATE group_concat(text) (SFUNC = lexora_test_concat, STYPE = text);
CREATE FUNCTION printf(format text, n bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT regexp_replace(format, '%0\d+d',
                        lpad(n::text, substring(format FROM '%0(\d+)d')::int, '0')) $$;
CREATE FUNCTION lexora_test_cat(a integer, b integer) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT a::text || b::text $$;
CREATE OPERATOR || (LEFTARG = integer, RIGHTARG = integer, FUNCTION = lexora_test_cat);
CREATE FUNCTION lexora_test_cat(a integer, b bigint) RETURNS text LANGUAGE sql IMMUTABLE AS
  $$ SELECT a::text || b::text $$;
CREATE OPERATOR || (LEFTARG = integer, RIGHTARG = bigint, FUNCTION = lexora_test_cat);
)sql";

// SQLite's SQL of the tests as the server reads it: the tables whose names
// have capitals (and their indexes and triggers) are quoted, outside string
// literals.
QByteArray serverForm(const QString& sql) {
    // PostgreSQL folds unquoted names to lower case, so Lisan would be looked up as lisan. The
    // match is case-sensitive and takes the whole word, suffix included. Tests must write these
    // names bare, as a name already in double quotes would be quoted twice.
    static const QRegularExpression mixedCase(QStringLiteral(R"(\b((?:Lisan|Sihah)\w*)\b)"));
    QString out;
    qsizetype from = 0;
    while (from < sql.size()) {
        // Each round copies one stretch outside literals, with names quoted, then one literal
        // untouched: SELECT 'Lisan' FROM Lisan becomes SELECT 'Lisan' FROM "Lisan".
        const qsizetype quote = sql.indexOf(u'\'', from);
        const qsizetype end = quote < 0 ? sql.size() : quote;
        QString plain = sql.mid(from, end - from);
        plain.replace(mixedCase, QStringLiteral("\"\\1\""));
        out += plain;
        if (quote < 0)
            break;
        // A doubled quote is an escaped one and does not end the literal. In 'a''b' the quote
        // found at 2 is followed by another at 3, so the search resumes at 4 and ends at 5.
        qsizetype close = sql.indexOf(u'\'', quote + 1);
        while (close >= 0 && close + 1 < sql.size() && sql[close + 1] == u'\'')
            close = sql.indexOf(u'\'', close + 2);
        // A literal that is never closed is copied as it stands to the end, leaving the server to
        // report it.
        const qsizetype stop = close < 0 ? sql.size() : close + 1;
        out += sql.mid(quote, stop - quote);
        from = stop;
    }
    return out.toUtf8();
}

#endif

} // namespace

struct TempDatabase::ServerLink {
#ifdef LEXORA_POSTGRES
    explicit ServerLink(const QString& where) : connection(where) {}
    // Tests may stop the server between two calls, so exec and queryRows fetch the connection here
    // and a lost one is reopened first.
    pg::Connection& live() {
        if (connection.isLost())
            connection.reconnect();
        return connection;
    }
    pg::Connection connection;
#endif
};

void TempDatabase::useServer(DatabaseServer* s) {
    server = s;
}

bool TempDatabase::onServer() {
    return server != nullptr;
}

TempDatabase::TempDatabase(const Entries& ar2fa, const Entries& fa2ar, const Entries& lisan,
                           const Entries& sihah) {
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    if (server) {
#ifdef LEXORA_POSTGRES
        serverName_ = QStringLiteral("lexora_test_%1").arg(++serverDatabases);
        path_ = server->create(serverName_);
        schema::create(path_);
        server_ = std::make_unique<ServerLink>(path_);
        pg::Connection& c = server_->connection;
        c.execScript(kSqliteFunctions);
        // These statements do not go through serverForm, so the mixed-case names carry their
        // quotes here.
        const std::pair<const char*, const Entries*> tables[] = {
            {"ar2fa", &ar2fa}, {"fa2ar", &fa2ar}, {"\"Lisan\"", &lisan}, {"\"Sihah\"", &sihah}};
        pg::Transaction tx(c);
        for (const auto& [table, entries] : tables) {
            const QByteArray sql =
                QByteArray("INSERT INTO ") + table + " (vag, zvag, tarjome) VALUES ($1, $2, $3)";
            for (const auto& e : *entries)
                c.exec(sql.constData(),
                       {e.headword, myzip(trimControls(e.headword)), e.translation});
        }
        tx.commit();
        return;
#else
        throw std::runtime_error("this build has no PostgreSQL engine");
#endif
    }
    path_ = dir_.path() + QStringLiteral("/data/Lexora.mdb");
    schema::create(path_);
    Connection c(path_);
    fill(c.db, "ar2fa", ar2fa);
    fill(c.db, "fa2ar", fa2ar);
    fill(c.db, "Lisan", lisan);
    fill(c.db, "Sihah", sihah);
}

TempDatabase::~TempDatabase() {
    if (server_) {
        // The connection is closed before its database is dropped. For a file there is nothing to
        // do here: the temporary folder takes it along.
        server_.reset();
        server->drop(serverName_);
    }
}

void TempDatabase::exec(const QString& sql) const {
#ifdef LEXORA_POSTGRES
    if (server_) {
        server_->live().execScript(serverForm(sql).constData());
        return;
    }
#endif
    Connection c(path_);
    char* msg = nullptr;
    if (sqlite3_exec(c.db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        // The message is SQLite's allocation, copied so that it can be freed before the throw.
        std::string m = msg ? msg : "error";
        sqlite3_free(msg);
        throw std::runtime_error(m);
    }
}

// No row gives a null string, while a Null value gives the text NULL, so the two can be told
// apart.
QString TempDatabase::queryText(const QString& sql) const {
    const QStringList rows = queryRows(sql);
    return rows.isEmpty() ? QString() : rows.first();
}

QStringList TempDatabase::queryRows(const QString& sql) const {
#ifdef LEXORA_POSTGRES
    if (server_) {
        const pg::Result r = server_->live().exec(serverForm(sql).constData());
        QStringList out;
        for (int row = 0; row < r.rows(); ++row) {
            QStringList cols;
            for (int col = 0; col < r.columns(); ++col) {
                // A truth value reads as SQLite gives it, 1 or 0.
                constexpr unsigned kBool = 16;
                if (r.isNull(row, col))
                    cols << QStringLiteral("NULL");
                else if (r.typeOf(col) == kBool)
                    cols << QString::number(r.boolean(row, col) ? 1 : 0);
                else
                    cols << r.text(row, col);
            }
            out << cols.join(u'|');
        }
        return out;
    }
#endif
    Connection c(path_);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(c.db));
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // The text is fetched before its length, since this call does the conversion to UTF-16
            // that the byte count refers to. Two bytes make one QChar: 4 bytes for "ab" give
            // length 2.
            const void* p = sqlite3_column_text16(st, i);
            cols << (p ? QString(static_cast<const QChar*>(p), sqlite3_column_bytes16(st, i) / 2)
                       : QStringLiteral("NULL"));
        }
        out << cols.join(u'|');
    }
    sqlite3_finalize(st);
    return out;
}

TempDatabase::Entries TempDatabase::generated(const QStringList& words, int count, int wordsEach,
                                              unsigned seed) {
    Entries entries;
    unsigned x = seed;
    for (int i = 0; i < count; ++i) {
        QString text;
        for (int w = 0; w < wordsEach; ++w) {
            // Unsigned arithmetic wraps, so a seed yields the same sequence each time. The shifts
            // skip the low bits, which repeat quickly in such a generator. With seed 1 and four
            // words, x is 1103527590: 16838 % 4 picks words[2] and 4310654 % 20 appends 14. The
            // word list must not be empty, as its size is the divisor.
            x = x * 1103515245u + 12345u;
            text += words[qsizetype((x >> 16) % unsigned(words.size()))] +
                    QString::number((x >> 8) % unsigned(words.size() * 5)) + u' ';
        }
        entries.push_back({QStringLiteral("مدخل") + QString::number(i), text});
    }
    return entries;
}

} // namespace lexora::testing
