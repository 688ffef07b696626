#pragma once

#include "dictionary/store/row.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>

namespace lexora {

class Database;
class FullTextIndex;

// The statements the store runs on one dictionary table, whose text each
// engine writes in its own dialect. Parameters are numbered from 1 in the
// order given; "unchanged" conditions compare Null with Null as equal.
enum class TableSql {
    SelectRows,        // id, vag, zvag, then tarjome unless deferred, then flaq, cat if bilingual
    CountRows,         // count(*)
    SelectTranslation, // tarjome of the row whose id is ?1
    InsertRow,         // vag, zvag, tarjome[, flaq, cat]; its id from lastInsertId
    // vag, zvag, tarjome[, flaq, cat], then id, then the old values of the
    // same columns: changes nothing when the row no longer holds them
    UpdateRowIfUnchanged,
    DeleteRowIfUnchanged, // id, then the old values as above
    DeleteAllRows,
    FirstWithKey,   // id and tarjome of the first row (by id) whose zvag is ?1
    SetTranslation, // tarjome ?2 in the row whose id is ?1
    SelectKeys,     // id, vag and zvag of every row with a headword
    SetKey,         // zvag ?2 in the row whose id is ?1
    // id, vag, zvag, tarjome[, flaq, cat]: a copied row keeps its id.
    InsertRowWithId,
    // After rows were given their ids: what makes the ids the table gives
    // next come after them (empty when the engine needs nothing).
    AfterIdsGiven,
};

// The shape a table has in the database, as far as the store needs it.
struct TableLayout {
    bool exists = false;
    QStringList columns;
    // An index whose first column is zvag: the rows are read in its order.
    bool keyIndexed = false;
};

// Everything the store asks of a database engine, SQLite being the first.
// Statements run through a Cursor; every error is a lexora::Error carrying
// the engine's words, with a file's or a server's trouble named.
class Engine {
public:
    // One prepared statement. Columns and parameters are numbered as in SQL
    // texts: parameters from 1, columns of a row from 0.
    class Cursor {
    public:
        virtual ~Cursor() = default;
        virtual void bindNull(int index) = 0;
        virtual void bindInt(int index, qint64 value) = 0;
        virtual void bindReal(int index, double value) = 0;
        virtual void bindText(int index, const QString& text) = 0;
        virtual void bindUtf8(int index, QByteArrayView utf8) = 0;
        virtual void bindBlob(int index, QByteArrayView bytes) = 0;
        // Runs a statement that returns no rows and resets it; the number of
        // rows it changed.
        virtual int run() = 0;
        // Steps once; true while a row is available.
        virtual bool step() = 0;
        // Ready to run again, no values bound.
        virtual void reset() = 0;
        // A column's type as the engine holds the value.
        virtual EngineValue::Type type(int column) const = 0;
        virtual qint64 integer(int column) const = 0;
        virtual double real(int column) const = 0;
        // The column as UTF-8 text (converting it, and its type, when it is
        // not text), valid until the next step; null for Null.
        virtual QByteArrayView utf8(int column) const = 0;
        virtual QByteArrayView blob(int column) const = 0;
        // The id the database gave the row the last insert added.
        virtual qint64 lastInsertId() const = 0;
    };

    virtual ~Engine() = default;

    // ---- The connection -------------------------------------------------------
    // Opens an existing database; a file this user may not write opens
    // read-only. Raises an Error that says what is wrong with it.
    virtual void open(const QString& where) = 0;
    virtual void close() noexcept = 0;
    virtual bool isOpen() const = 0;
    virtual bool isReadOnly() const = 0;
    // Makes a new database holding the four tables, empty, keyed by
    // `keyVersion`; nothing is left behind when that fails.
    virtual void create(const QString& where, qint64 keyVersion) = 0;
    virtual std::unique_ptr<Cursor> prepare(const char* sql) = 0;
    // Runs statements that return nothing.
    virtual void exec(const char* sql) = 0;
    // Why a write was refused, in words for the user, from the engine's
    // message and what the connection knows (read-only, disk full, locked).
    virtual QString refusalReason(const QString& engineMessage) const = 0;
    // The error a write meets on a read-only database, as the engine codes it.
    virtual int readOnlyCode() const = 0;
    // The database as a user is shown it: a file's path, a server's host and
    // database name (never a password).
    virtual QString displayName() const = 0;
    // Whether the database is on a server rather than in a file.
    virtual bool isServer() const { return false; }

    // ---- The dialect ----------------------------------------------------------
    virtual QByteArray tableSql(TableSql which, const QString& table, bool bilingual,
                                bool deferred) const = 0;
    // The first `rows` rows of SelectRows in key order, ties by id.
    virtual QByteArray firstRowsSql(const QString& table, bool bilingual, bool deferred,
                                    uint32_t rows) const = 0;
    virtual TableLayout layoutOf(const QString& table) = 0;
    // The version of the key folding the keys were made by (0: unknown), as
    // the database records it.
    virtual qint64 keyVersion() = 0;
    virtual void setKeyVersion(qint64 version) = 0;

    // ---- Memory ---------------------------------------------------------------
    // How much the connection may keep of the database in memory.
    virtual void setPageCacheKiB(int kib) = 0;
    // A read of every row visits each page once: caching them is waste. The
    // cache is kept small from begin to end, and emptied at the end.
    virtual void beginWholeRead() = 0;
    virtual void endWholeRead() noexcept = 0;
    // Gives back memory the reads cached.
    virtual void releaseMemory() = 0;

    // ---- Locking --------------------------------------------------------------
    // Opens a write transaction holding the database's write lock, waiting a
    // while for another writer to finish; raises when it cannot.
    virtual void beginWrite() = 0;
    // Commits; raises with the engine's words, the transaction rolled back.
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // Whether a transaction is open: false after the engine rolled one back
    // on its own after an error.
    virtual bool inTransaction() const = 0;

    // ---- Change detection -----------------------------------------------------
    // A number that changes whenever another connection commits.
    virtual qint64 changeStamp() = 0;
    // A socket that becomes readable when another connection may have
    // committed, for an engine that is told of commits (-1: none; ask
    // changeStamp now and then). It may change when the engine reconnects.
    virtual int changeSignalSocket() const { return -1; }
    // Reads what arrived on that socket without waiting: true when another
    // connection said it committed.
    virtual bool takeChangeSignals() { return false; }

    // ---- Full-text search -----------------------------------------------------
    // The full-text index this engine keeps for the dictionary that `db` is
    // open on (fulltext_index.h). Its searches give the entries a build from
    // nothing would give, for every text of FullTextIndex::kMinLetters
    // letters or more, plain and loose.
    virtual std::unique_ptr<FullTextIndex> openFullText(Database& db) = 0;
};

// The statements on a table as both engines write them, with ?N parameters:
// `nullSafeEquals` is the dialect's comparison that takes Null as equal to
// Null ("IS", "IS NOT DISTINCT FROM"); an insert ends with `insertSuffix`.
// AfterIdsGiven is every engine's own and gives nothing here.
struct SqlDialect {
    const char* nullSafeEquals;
    const char* insertSuffix;
};
QByteArray commonTableSql(TableSql which, const QString& table, bool bilingual, bool deferred,
                          const SqlDialect& dialect);

// The engine a database at `where` needs: PostgreSQL for a server's
// connection string (a postgresql:// URI or libpq's key=value form), SQLite
// for a file.
std::unique_ptr<Engine> engineFor(const QString& where);

} // namespace lexora
