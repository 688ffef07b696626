#pragma once

#include "dictionary/lexora_error.h"
#include "dictionary/store/engine.h"
#include "dictionary/store/row.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace lexora {

class Database;
class Error;

// One prepared statement, run through the connection's engine.
class Statement {
public:
    Statement() = default;
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&& other) noexcept = default;

    explicit operator bool() const { return cursor_ != nullptr; }

    void bindText(int index, const QString& value); // a null QString binds NULL
    void bindUtf8(int index, QByteArrayView value); // a null view binds NULL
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
    std::unique_ptr<Engine::Cursor> cursor_;
};

// Told when the file holds what the rows read from it do not show: another
// connection committed (found when a save begins, or by
// Database::catchUpWithOtherWriters), or a save of this connection was
// rolled back after memory took its writes. Either way what was read is read
// again.
class ChangeListener {
public:
    virtual ~ChangeListener() = default;
    // May raise, when reading the file again fails; the save that found the
    // change is then given up.
    virtual void fileChangedElsewhere() = 0;
    // The connection closes: nothing made on it may be used after.
    virtual void connectionClosing() noexcept = 0;
};

// The connection to a dictionary database holding the tables ar2fa, fa2ar,
// Lisan and Sihah (see schema.h): its statements and its write transactions,
// run through the engine the database needs (engine.h).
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
    // A dictionary is opened through schema::open, which also checks its keys.
    void open(const QString& path);
    void close();
    bool isOpen() const { return engine_ && engine_->isOpen(); }
    // The engine of the open connection.
    Engine& engine() const;
    bool isReadOnly() const { return readOnly_; }
    // Raises readOnlyError when the database was opened read-only.
    void requireWritable() const;
    // Where the database was opened: a file's path, or a server's connection
    // string (which may hold a password: show displayName() instead).
    const QString& path() const { return path_; }
    // The database as a user is shown it (Engine::displayName).
    QString displayName() const;
    bool isServer() const { return isOpen() && engine_->isServer(); }

    // Why the engine refused to write an entry, from its message and the
    // connection's last error, in words for the user.
    QString refusalReason(const QString& engineMessage) const;

    // Runs statements that return nothing, such as schema changes.
    void exec(const char* sql);

    // Whether a transaction is open on the connection.
    bool inTransaction() const;
    // A number that changes whenever another connection commits to the file
    // (Engine::changeStamp).
    qint64 dataVersion();

    // ---- Write transactions -------------------------------------------------
    // A save - a post and every write the synchronisation it starts makes,
    // across the message-pump pauses - is one write transaction. The
    // outermost begin takes the write lock (BEGIN IMMEDIATE) and then tells
    // the change listeners when other connections committed since they were
    // last told; a begin inside a running transaction joins it.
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

    // ---- Other connections' commits ------------------------------------------
    // Whoever keeps rows read from the file listens for their going out of
    // date. Listeners are told in the order they were added.
    void addChangeListener(ChangeListener* l);
    void removeChangeListener(ChangeListener* l);
    // Outside a save: when another connection has committed since the
    // listeners were last told (PRAGMA data_version, a cheap check), tells
    // them and returns true.
    bool catchUpWithOtherWriters();
    // The socket that becomes readable when another connection may have
    // committed (Engine::changeSignalSocket): -1 for a file, whose commits
    // are found by asking, and while a server's connection is lost. It
    // changes when the engine reconnects, so watch it afresh then.
    int changeSignalSocket() const { return isOpen() ? engine_->changeSignalSocket() : -1; }
    // Reads what arrived on that socket without waiting: true when another
    // connection said it committed (catchUpWithOtherWriters then takes it
    // in). Raises when the connection to the server was lost.
    bool takeChangeSignals() { return isOpen() && engine_->takeChangeSignals(); }
    // Rows read by another connection to the same file joined this one's:
    // they may be older than what the listeners were last told, so the next
    // check tells them whatever the version says.
    void forgetSeenChanges() { seenDataVersion_ = -1; }

private:
    void checkForeignWrites();
    void refreshAfterRollback();
    void tellFileChanged();

    std::unique_ptr<Engine> engine_;
    QString path_;
    bool readOnly_ = false;
    std::vector<ChangeListener*> listeners_;
    int writeDepth_ = 0;
    QStringList joinedWrites_; // noteJoinedWrite's, until the outermost end
    qint64 seenDataVersion_ = -1;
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
// the error carries the engine's code for it.
Error readOnlyError(const QString& path, int engineCode);

} // namespace lexora
