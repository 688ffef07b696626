#pragma once

#include "dictionary/store/engine.h"

struct sqlite3;

namespace lexora {

// A dictionary in one SQLite file: WAL with synchronous=FULL, the write lock
// taken at the start of a save (BEGIN IMMEDIATE) with a busy timeout, other
// connections' commits seen through PRAGMA data_version. A file this user
// cannot write is read with ordinary locking (a rollback-journal file) or
// immutable (a WAL file with no commits waiting beside it), since a WAL file
// cannot be read without its -shm otherwise.
class SqliteEngine final : public Engine {
public:
    SqliteEngine() = default;
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    void open(const QString& path) override;
    void close() noexcept override;
    bool isOpen() const override { return db_ != nullptr; }
    bool isReadOnly() const override { return readOnly_; }
    void create(const QString& path, qint64 keyVersion) override;
    std::unique_ptr<Cursor> prepare(const char* sql) override;
    void exec(const char* sql) override;
    QString refusalReason(const QString& engineMessage) const override;
    int readOnlyCode() const override;
    QString displayName() const override;

    QByteArray tableSql(TableSql which, const QString& table, bool bilingual,
                        bool deferred) const override;
    QByteArray firstRowsSql(const QString& table, bool bilingual, bool deferred,
                            uint32_t rows) const override;
    TableLayout layoutOf(const QString& table) override;
    qint64 keyVersion() override;
    void setKeyVersion(qint64 version) override;

    void setPageCacheKiB(int kib) override;
    void beginWholeRead() override;
    void endWholeRead() noexcept override;
    void releaseMemory() override;

    void beginWrite() override;
    void commit() override;
    void rollback() noexcept override;
    bool inTransaction() const override;

    qint64 changeStamp() override;

    std::unique_ptr<FullTextIndex> openFullText(Database& db) override;

private:
    sqlite3* db_ = nullptr;
    QString path_;
    bool readOnly_ = false;
    qint64 savedCacheSize_ = 0;
};

} // namespace lexora
