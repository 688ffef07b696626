#pragma once

#include <QString>
#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace lexora {

class RowStore;

// Owns one prepared statement; resets it on every use and finalises it once.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

    void bindText(int index, const QString& value);    // a null QString binds NULL
    void bindUtf8(int index, const QByteArray& value); // a null QByteArray binds NULL
    void bindInt(int index, qint64 value);
    void bindNull(int index);
    // Runs a statement that returns no rows; throws with the engine's text.
    void execute();
    // Steps once; true while a row is available.
    bool step();
    void reset();
    // Columns of the current row: a NULL reads as 0, a null QString or a
    // null QByteArray.
    qint64 columnInt(int column) const;
    QString columnText(int column) const;
    QByteArray columnUtf8(int column) const;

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
    // file that is not a database raises an Error that says which.
    void open(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // The rows of a table, read whole the first time they are asked for.
    // Raises when the table, one of its columns or its index on zvag is missing.
    RowStore& table(const QString& name);

    // Checks that a dictionary table is there with its columns and its index
    // on zvag; raises an Error naming what is missing.
    void checkTable(const QString& name);

    // Runs statements that return nothing, such as schema changes.
    void exec(const char* sql);
    // Whether the file is open for reading only (a read-only file or folder).
    bool isReadOnly() const;
    // Whether a transaction is open on the connection.
    bool inTransaction() const;
    // A number that changes whenever another connection commits to the file.
    qint64 dataVersion();

    // Creates a new, empty dictionary database with the four tables.
    static void create(const QString& path);

    // The four dictionaries and whether each carries the marks flaq and cat.
    static bool isKnownTable(const QString& name);
    static bool isBilingual(const QString& name);

private:
    sqlite3* db_ = nullptr;
    QString path_;
    std::map<QString, std::unique_ptr<RowStore>> tables_;
};

// Begins a transaction; commits on commit(), rolls back otherwise.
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

// Why the engine refused to write an entry, from the connection's last
// message, in words for the user.
QString refusalReason(sqlite3* db);

// Throws an Error built from the connection's last message.
[[noreturn]] void throwEngineError(sqlite3* db, int code, const QString& context = {});

} // namespace lexora
