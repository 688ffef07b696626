#pragma once

#include "dictionary/store/engine.h"

#include <QHash>
#include <memory>

namespace lexora {

namespace pg {
class Connection;
}

// A dictionary on a PostgreSQL server, shared by a team (through libpq).
//
// The database holds the four tables, the meta table lexora_meta (the key
// folding's version and a change stamp) and the change log lexora_changes
// that the full-text index catches up from. Triggers on the tables, being
// the server's own, serve every writer alike, this program or psql:
// - a statement trigger bumps the stamp once per transaction and sends a
//   NOTIFY on kChangeChannel, which the server delivers at the commit;
// - a row trigger logs the id of every row inserted, deleted or given
//   another tarjome.
//
// A save takes one transaction-scoped advisory lock (kSaveLock) before its
// first read: saves of this program follow one another as they do on a
// file, so a look-up-then-insert of the synchronisation never races
// another's. A role that may not write the tables opens read-only.
class PgEngine final : public Engine {
public:
    // The advisory lock every save holds, and the channel told of commits.
    static constexpr qint64 kSaveLock = 0x4C65786F7261; // "Lexora"
    static constexpr const char* kChangeChannel = "lexora_changed";

    PgEngine();
    ~PgEngine() override;
    PgEngine(const PgEngine&) = delete;
    PgEngine& operator=(const PgEngine&) = delete;

    void open(const QString& connectionString) override;
    void close() noexcept override;
    bool isOpen() const override { return connection_ != nullptr; }
    bool isReadOnly() const override { return readOnly_; }
    // Makes the schema in an empty database; refuses one that holds other
    // tables.
    void create(const QString& connectionString, qint64 keyVersion) override;
    std::unique_ptr<Cursor> prepare(const char* sql) override;
    void exec(const char* sql) override;
    QString refusalReason(const QString& engineMessage) const override;
    int readOnlyCode() const override;
    QString displayName() const override { return description_; }
    bool isServer() const override { return true; }

    QByteArray tableSql(TableSql which, const QString& table, bool bilingual,
                        bool deferred) const override;
    QByteArray firstRowsSql(const QString& table, bool bilingual, bool deferred,
                            uint32_t rows) const override;
    TableLayout layoutOf(const QString& table) override;
    qint64 keyVersion() override;
    void setKeyVersion(qint64 version) override;

    // The server keeps its own cache; nothing to tune per connection.
    void setPageCacheKiB(int) override {}
    void beginWholeRead() override {}
    void endWholeRead() noexcept override {}
    void releaseMemory() override {}

    void beginWrite() override;
    void commit() override;
    void rollback() noexcept override;
    bool inTransaction() const override;

    qint64 changeStamp() override;
    int changeSignalSocket() const override;
    bool takeChangeSignals() override;

    std::unique_ptr<FullTextIndex> openFullText(Database& db) override;

    // The connection, for the parts of this engine (its full-text index).
    // Reconnects first when the connection was lost.
    pg::Connection& connection();

    // Our SQL as the server reads it (plain::serverSql).
    static QByteArray serverSql(const char* sql);

    // After a statement failed: ends the transaction it was part of, which
    // the server takes no further statement of.
    void endFailedTransaction() noexcept;

private:
    QByteArray statementName(const QByteArray& sql);
    qint64 readStamp();

    std::unique_ptr<pg::Connection> connection_;
    QString description_;
    bool readOnly_ = false;
    QHash<QByteArray, QByteArray> names_;
    // The stamp our own last commit left, and what changeStamp said before
    // it: our own commits are not another connection's.
    qint64 ownStamp_ = -1;
    qint64 stampBeforeOwn_ = -1;
    qint64 lastStamp_ = -1;
    // The stamp a running save began with (-1: none running).
    qint64 beginStamp_ = -1;
};

} // namespace lexora
