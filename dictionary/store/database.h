#pragma once

#include "dictionary/lexora_error.h"
#include "dictionary/store/row.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace lexora {

class Database;
class Error;
class RowStore;

// Owns one prepared statement and every engine call made through it.
class Statement {
public:
    Statement() = default;
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;

    explicit operator bool() const { return stmt_ != nullptr; }

    void bindText(int index, const QString& value);    // a null QString binds NULL
    void bindUtf8(int index, const QByteArray& value); // a null QByteArray binds NULL
    void bindInt(int index, qint64 value);
    void bindNull(int index);
    // Binds a value as the engine held it, its type kept.
    void bindValue(int index, const EngineValue& value);
    // Runs a statement that returns no rows and resets it; returns the number
    // of rows it changed. Throws with the engine's text.
    int run();
    // Steps once; true while a row is available.
    bool step();
    // Makes the statement ready to run again, with no values bound.
    void reset();

    // The columns of the row step() made available.
    bool isNull(int column) const;
    // A column's type as the engine stores it. Ask before reading the column
    // as another type: reading it converts the value, and the type with it.
    EngineValue::Type type(int column) const;
    // A column exactly as the engine holds it, its type being `type`.
    EngineValue value(int column, EngineValue::Type type) const;
    qint64 integer(int column) const;
    QString text(int column) const; // Null reads as a null QString
    // The column's UTF-8 bytes, valid until the next step; null for Null.
    QByteArrayView utf8(int column) const;

    // The id the database gave the row the last INSERT added.
    qint64 lastInsertId() const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The connection to a dictionary database: one SQLite file holding the
// tables ar2fa, fa2ar, Lisan and Sihah. It also owns the rows read from each
// table, shared by every dataset that shows that table.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file. A missing file, an Access file, or a
    // file that is not a database raises an Error that says which. A file
    // this user may read but not write (the file, its folder or the mount)
    // opens read-only: look-ups work, every write raises readOnlyError.
    void open(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const { return readOnly_; }
    // Raises readOnlyError when the database was opened read-only.
    void requireWritable() const;
    const QString& path() const { return path_; }

    // The rows of a table, read whole the first time they are asked for.
    // Raises when the table, one of its columns or its index on zvag is missing.
    RowStore& table(const QString& name);
    // The first rows of a table in key order, enough for a list's first page,
    // read in a moment where the whole table takes a good part of the start:
    // the list is painted from them and the whole table replaces them
    // (completeTable) before anything else uses it. A table with no more rows
    // than that is read whole. Raises as table() does.
    RowStore& firstRowsOf(const QString& name, uint32_t rows);
    // Whether the table holds only its first rows.
    bool isPartial(const QString& name) const;
    // Replaces a table that holds only its first rows with the whole table:
    // `rows`, read by another connection to the same file, or read here when
    // that is null or was read before this connection wrote to the table.
    // Nothing may show the partial table (close its datasets first). When
    // the read fails the partial table is dropped, as if never opened, and
    // the error raised.
    void completeTable(const QString& name, std::unique_ptr<RowStore> rows);
    // A table read here handed over to another connection to the same file
    // (a reader thread's to the window's); nullptr when it was not read.
    std::unique_ptr<RowStore> releaseTable(const QString& name);
    // Takes over a table another connection to the same file read; false,
    // with `rows` dropped, when this connection has read the table itself.
    // `refreshesBefore` is refreshCount() from before that read began: when
    // this connection has taken in other programs' commits since, the copy
    // may miss some of them, and the next check reads every table again.
    bool adoptTable(std::unique_ptr<RowStore> rows, uint64_t refreshesBefore);
    // How many times this connection has brought its tables up to date with
    // other programs' commits.
    uint64_t refreshCount() const { return refreshes_; }

    // Checks that a dictionary table is there with its columns and its index
    // on zvag; raises an Error naming what is missing.
    void checkTable(const QString& name);

    // Why the engine refused to write an entry, from its message and the
    // connection's last error, in words for the user.
    QString refusalReason(const QString& engineMessage) const;

    // Runs statements that return nothing, such as schema changes.
    void exec(const char* sql);

    // Bulk writes of the importers, one of the four dictionary tables each
    // (the name is checked against them). Every SQL text stays in the store.
    // Deletes every row of the table.
    void emptyTable(const QString& table);
    // A statement that appends one row: ?1 vag, ?2 zvag, ?3 tarjome, and with
    // marks ?4 flaq, ?5 cat.
    Statement appendStatement(const QString& table, bool withMarks);
    // A statement that finds the first row (by id) whose key is ?1: its id
    // and tarjome.
    Statement firstWithKeyStatement(const QString& table);
    // A statement that sets tarjome to ?2 in the row whose id is ?1.
    Statement setTranslationStatement(const QString& table);
    // How much memory the connection may keep file pages in: a bulk write
    // that touches many index pages keeps them instead of writing them out
    // and reading them back.
    void setPageCacheKiB(int kib);
    // The number of rows the table holds in the file.
    qint64 rowCount(const QString& table);
    // Whether a transaction is open on the connection.
    bool inTransaction() const;
    // A number that changes whenever another connection commits to the file.
    qint64 dataVersion();

    // Creates a new, empty dictionary database with the four tables.
    static void create(const QString& path);

    // The four dictionaries and whether each carries the marks flaq and cat.
    static bool isKnownTable(const QString& name);
    static bool isBilingual(const QString& name);

    // ---- Write transactions -------------------------------------------------
    // A save - a post and every write the synchronisation it starts makes,
    // across the message-pump pauses - is one write transaction. The
    // outermost begin takes the write lock (BEGIN IMMEDIATE) and then brings
    // the rows in memory up to date with what other connections committed
    // since they were read; a begin inside a running transaction joins it.
    void beginWrite();
    // Ends one begin. The outermost commits: one durable commit per save.
    // After a failure, what was written before it is committed all the same.
    // If the commit itself fails, or the engine already rolled the
    // transaction back, the rows in memory are read again from the file and
    // the error says that nothing of the transaction was saved: the cause
    // in its words for that (Error::messageIfRolledBack), and every write
    // that joined the save and was reported done is named as undone.
    void endWrite(const Error* cause = nullptr);
    // A write that joined the running save and was reported done - a delete
    // made during a pause of the synchronisation - told in the words for its
    // being undone, should the save be rolled back.
    void noteJoinedWrite(const QString& ifUndone);
    // Ends the outermost begin by rolling back: nothing is saved. Used by
    // all-or-nothing imports, whose store is thrown away afterwards.
    void rollbackWrite() noexcept;
    bool writing() const { return writeDepth_ > 0; }
    // Raises when the engine has rolled the running transaction back after
    // an error: a write now would go to the file on its own.
    void checkInTransaction();

    // Reads every open table again and tells the datasets what other
    // connections added, changed and deleted, by id.
    void refreshTables();
    // Outside a save: when another connection has committed since the tables
    // were last brought up to date (PRAGMA data_version, a cheap check),
    // refreshes them and returns true.
    bool catchUpWithOtherWriters();

private:
    friend class Statement;
    // table() and firstRowsOf(): a table read the first time it is asked
    // for, whole or (firstRows > 0) its first rows.
    RowStore& readTable(const QString& name, uint32_t firstRows);
    // Re-keys a file whose keys an older folding made (or one that does not
    // say), in one write transaction, and records the version.
    void bringKeysUpToDate();
    void rekeyAllTables();
    void checkForeignWrites();
    void refreshAfterRollback();

    sqlite3* db_ = nullptr;
    QString path_;
    bool readOnly_ = false;
    std::map<QString, std::unique_ptr<RowStore>> tables_;
    int writeDepth_ = 0;
    QStringList joinedWrites_; // noteJoinedWrite's, until the outermost end
    qint64 seenDataVersion_ = -1;
    uint64_t refreshes_ = 0;
};

// One save: begins or joins the write transaction, and ends it when the
// save ends - by end() normally, or by the destructor when an error leaves
// the save, which commits what was written before the error and never
// throws.
class WriteScope {
public:
    explicit WriteScope(Database& db) : db_(db) { db_.beginWrite(); }
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    void end();
    // Ends the save after the error that left it; throws a fuller error if
    // not even the writes before it could be committed.
    void endAfter(const Error& cause);

private:
    Database& db_;
    bool ended_ = false;
};

// An all-or-nothing transaction: commits on commit(), rolls back otherwise.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool finished_ = false;
};

// The one wording of a write refused because the database is read-only;
// the error carries SQLITE_READONLY as its engine code.
Error readOnlyError(const QString& path);

} // namespace lexora
