#pragma once

// One connection to a PostgreSQL server through libpq, for the store's team
// engine: connecting without ever hanging, parameterised statements only,
// transactions, advisory locks, LISTEN/NOTIFY, and a lost connection told
// apart from a refused statement. Every failure is a PgError whose text
// names the server and the reason in words, and never holds the password.

#include "dictionary/lexora_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace lexora::pg {

// An error from the server or from the connection to it.
class PgError : public Error {
public:
    PgError(const QString& message, QString sqlState, bool connectionLost)
        : Error(message), sqlState_(std::move(sqlState)), connectionLost_(connectionLost) {}

    // The server's five-character code ("42501"); empty when the server said
    // nothing, as when the connection failed or broke.
    const QString& sqlState() const noexcept { return sqlState_; }
    // The connection is gone: reconnect() before using it again.
    bool connectionLost() const noexcept { return connectionLost_; }

private:
    QString sqlState_;
    bool connectionLost_;
};

// Whether `--db`/LEXORA_DB names a server rather than a file: a
// postgresql:// or postgres:// URI, or a libpq key=value string whose first
// key is one libpq knows ("host=…", "dbname=…", "service=…"). A file whose
// name starts like that is given with its folder ("./host=a.mdb").
bool isServerAddress(QStringView text);

// Whether the connection string itself holds a password, which then sits in
// shell histories and process lists; passwordWarning() says what to do.
bool holdsPassword(QStringView connectionString);
QString passwordWarning();

// The server and database a connection string names, for display and before
// connecting: "host/database", "host:port/database" off the default port,
// the socket's folder for a local server. Never the password.
QString describe(QStringView connectionString);

// A value bound to a statement's $n, sent as text. A null string is SQL
// NULL. Text that the server could not keep exactly (a NUL, half of a
// surrogate pair) is refused here, before anything is sent.
class Value {
public:
    Value(std::nullptr_t) {}
    Value(QStringView text);
    Value(const QString& text) : Value(QStringView(text)) {}
    template <std::integral T> Value(T number) {
        if constexpr (std::same_as<T, bool>)
            bytes_ = QByteArray(number ? "t" : "f");
        else
            bytes_ = QByteArray::number(static_cast<qint64>(number));
    }
    // C strings have no encoding of their own: say QString or QByteArray.
    Value(const char*) = delete;
    static Value utf8(const QByteArray& bytes);

    bool isNull() const { return !bytes_.has_value(); }
    const char* data() const { return bytes_ ? bytes_->constData() : nullptr; }

private:
    Value() = default;
    std::optional<QByteArray> bytes_;
};

// The rows of one statement, owned; columns are read as text.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* result);
    Result(Result&&) noexcept = default;
    Result& operator=(Result&&) noexcept = default;

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    // SQL NULL reads as a null QString.
    QString text(int row, int column) const;
    QByteArray utf8(int row, int column) const;
    // The value's bytes inside the result, valid while it lives; a null
    // view for NULL, a non-null empty one for an empty value.
    QByteArrayView view(int row, int column) const;
    // The server's type of the column (its OID, as pg_type numbers it).
    unsigned typeOf(int column) const;
    // Throw when the value is not an integer or a boolean.
    qint64 integer(int row, int column) const;
    bool boolean(int row, int column) const;
    // The rows an INSERT, UPDATE or DELETE changed.
    qint64 affectedRows() const;
    // What the server answered the statement with ("INSERT 0 1", "ROLLBACK").
    QByteArray commandTag() const;

private:
    struct Clear {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> result_;
};

struct Notification {
    QString channel;
    QString payload;
    int senderPid = 0;
};

class Connection {
public:
    static constexpr int kDefaultConnectTimeoutSeconds = 10;

    // Connects to the server `connectionString` names (a URI or libpq's
    // key=value form). A string without connect_timeout gets
    // `connectTimeoutSeconds` (unless PGCONNECT_TIMEOUT is set); libpq waits
    // at least 2 s. The client encoding is always UTF-8. Throws PgError.
    explicit Connection(const QString& connectionString,
                        int connectTimeoutSeconds = kDefaultConnectTimeoutSeconds);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "host/database" as connected (see describe()).
    const QString& description() const { return description_; }
    QString user() const;
    // The server process serving this connection (a notification's sender).
    int backendPid() const;
    int serverVersion() const;

    // Runs one statement; its $1, $2, … are `params`. Throws PgError.
    Result exec(const char* sql, std::initializer_list<Value> params = {});
    Result exec(const char* sql, const std::vector<Value>& params);

    // Runs statements that take no parameters, one or more separated by
    // semicolons, as one script. Throws PgError.
    void execScript(const char* sql);

    // A named statement, prepared on first use in each session (again after
    // a reconnect).
    void prepare(const QByteArray& name, const QByteArray& sql);
    Result execPrepared(const QByteArray& name, std::initializer_list<Value> params = {});
    Result execPrepared(const QByteArray& name, const std::vector<Value>& params);

    void begin();
    // A COMMIT that the server turns into a rollback (a statement of the
    // transaction had failed) throws: nothing was saved.
    void commit();
    // Never throws for a lost connection: the server has rolled back then.
    void rollback();
    bool inTransaction() const;

    // Waits for the advisory lock `key` and holds it until the transaction
    // ends; try… returns false instead of waiting. Only inside a transaction.
    void advisoryXactLock(qint64 key);
    bool tryAdvisoryXactLock(qint64 key);

    // LISTEN/NOTIFY. Channels listened to are listened to again after a
    // reconnect. A NOTIFY inside a transaction is sent at its commit.
    void listen(const QString& channel);
    void unlisten(const QString& channel);
    void notify(const QString& channel, const QString& payload);
    // The socket to watch for reading (a QSocketNotifier); it changes with
    // reconnect(). When it is readable, drainNotifications().
    int socket() const;
    // Reads what the server sent without blocking; returns the notifications
    // that arrived. Throws PgError (connection lost) when the server is gone.
    std::vector<Notification> drainNotifications();
    // Waits up to `timeoutMs` for the first notification, then drains.
    std::vector<Notification> waitForNotifications(int timeoutMs);

    // Whether libpq knows the connection to be broken. A server that went
    // away is noticed at the next statement or read.
    bool isLost() const;
    // Connects again with the same parameters. Throws PgError.
    void reconnect();

private:
    struct Finish {
        void operator()(pg_conn* conn) const;
    };

    Result run(const char* sql, const QByteArray* preparedName, const std::vector<Value>& params,
               bool committing = false);
    [[noreturn]] void fail(pg_result* result, bool committing, bool inTransaction);
    [[noreturn]] void failToConnect();
    void afterConnect();
    QString scrub(QString text) const;

    std::unique_ptr<pg_conn, Finish> conn_;
    QString description_;
    QStringList secrets_;
    std::map<QByteArray, QByteArray> statements_;
    QSet<QByteArray> preparedNow_;
    QSet<QString> channels_;
};

// Begins a transaction and rolls it back when it ends without commit(),
// without throwing.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace lexora::pg
