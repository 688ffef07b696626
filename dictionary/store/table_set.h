#pragma once

#include "dictionary/store/database.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

namespace lexora {

class RowStore;

// The tables a connection has read: the rows of each, shared by every
// dataset that shows that table, kept up to date with other programs'
// commits as a listener of the connection. A store owns one for its
// connection; a reader thread has one of its own and hands its tables over.
class TableSet : private ChangeListener {
public:
    explicit TableSet(Database& db);
    ~TableSet() override;
    TableSet(const TableSet&) = delete;
    TableSet& operator=(const TableSet&) = delete;

    Database& database() const { return db_; }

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
    // with `rows` dropped, when this set has read the table itself.
    // `refreshesBefore` is refreshCount() from before that read began: when
    // this set has taken in other programs' commits since, the copy may miss
    // some of them, and the next check reads every table again.
    bool adoptTable(std::unique_ptr<RowStore> rows, uint64_t refreshesBefore);
    // How many times the tables were brought up to date with other
    // programs' commits.
    uint64_t refreshCount() const { return refreshes_; }

    // Reads every open table again and tells the datasets what other
    // connections added, changed and deleted, by id.
    void refresh();
    // The connection's check (Database::catchUpWithOtherWriters): true when
    // the tables were brought up to date.
    bool catchUpWithOtherWriters() { return db_.catchUpWithOtherWriters(); }

private:
    void fileChangedElsewhere() override { refresh(); }
    void connectionClosing() noexcept override { tables_.clear(); }
    // table() and firstRowsOf(): a table read the first time it is asked
    // for, whole or (firstRows > 0) its first rows.
    RowStore& readTable(const QString& name, uint32_t firstRows);

    Database& db_;
    std::map<QString, std::unique_ptr<RowStore>> tables_;
    uint64_t refreshes_ = 0;
};

} // namespace lexora
