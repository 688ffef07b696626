#pragma once

#include "dictionary/store/database.h"
#include "dictionary/store/row.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

namespace lexora {

// One row of a dictionary table as a read of its TableFile stands on it,
// column by column as the engine holds it. Valid only inside the callback
// that is given it.
class FileRow {
public:
    explicit FileRow(const Statement& st) : st_(st) {}
    qint64 id() const { return st_.integer(0); }
    // A column's type as the engine stores it. Ask before reading the column
    // as another type: reading it converts the value, and the type with it.
    EngineValue::Type type(Column c) const { return st_.type(at(c)); }
    bool isNull(Column c) const { return st_.isNull(at(c)); }
    qint64 integer(Column c) const { return st_.integer(at(c)); }
    // The column's UTF-8 bytes, valid until the next row; null for Null.
    QByteArrayView utf8(Column c) const { return st_.utf8(at(c)); }
    EngineValue value(Column c, EngineValue::Type type) const { return st_.value(at(c), type); }

private:
    // The select reads id first, then the columns in their order.
    static int at(Column c) { return int(c) + 1; }
    const Statement& st_;
};

// The file side of one dictionary table: every statement a RowStore runs
// (their texts the engine's), the reads of its rows, the definitions read by
// id, and the optimistic writes. It keeps its prepared statements, which
// belong to its connection.
class TableFile {
public:
    // With deferred translations the reads leave tarjome out; a bilingual
    // table's carry flaq and cat.
    TableFile(Database& db, const QString& table, bool bilingual, bool deferred);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    Database& database() const { return *db_; }
    // Moves to another connection to the same file, or to none; the
    // statements made on the old one go.
    void attachTo(Database* db);
    // Whether a read gives tarjome, flaq and cat.
    bool readsTranslation() const { return !deferred_; }
    bool readsMarks() const { return bilingual_; }

    // Checks the table is there with its columns and its index on zvag.
    void check();
    // The number of rows the file holds.
    qint64 count();
    // Every row, in no particular order. `lightly`: with a page cache of a
    // few pages, emptied when the read ends, for a read of the whole table
    // that visits each page once.
    void readAll(const std::function<void(const FileRow&)>& each, bool lightly);
    // The first rows in key order (ties by id).
    void readFirst(uint32_t rows, const std::function<void(const FileRow&)>& each);
    // A translation read by id, exactly as the file holds it; raises when
    // the row is gone.
    EngineValue readTranslation(qint64 id);

    // Writes a new row; returns the id the database gave it.
    qint64 insert(const Row& values);
    // Writes values over the row `id` if the file still holds what `original`
    // holds (its stored values where memory is not exact); false, with
    // nothing written, when it does not. A column the edit left as memory
    // showed it keeps the file's own value: `kept` gets those, null when none.
    bool update(qint64 id, const Row& original, const Row& values,
                std::shared_ptr<const StoredValues>& kept);
    // Deletes the row `id` if the file still holds what `original` holds.
    bool remove(qint64 id, const Row& original);

private:
    // A statement's text in the engine's dialect.
    QByteArray sql(TableSql which) const;
    Statement& statement(std::unique_ptr<Statement>& slot, const QByteArray& sql);
    int bindValues(Statement& st, const Row& r, int first) const;
    int bindStored(Statement& st, const Row& r, int first) const;
    // Runs a write; a refusal names the table and says why.
    int runWrite(Statement& st);

    Database* db_;
    QString table_;
    bool bilingual_;
    bool deferred_;
    std::unique_ptr<Statement> insert_, update_, delete_, selectTranslation_;
};

} // namespace lexora
