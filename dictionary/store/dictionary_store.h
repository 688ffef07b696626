#pragma once

#include "dictionary/store/data_source.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/query_dataset.h"
#include "dictionary/store/table_set.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace lexora {

// The connection, the four tables, the filter query and their data sources,
// named as the window knows them.
class DictionaryStore : public QObject {
    Q_OBJECT
public:
    explicit DictionaryStore(QObject* parent = nullptr);
    ~DictionaryStore() override;

    Database ADOConnection1;

private:
    // The tables the connection has read, which the datasets below show.
    TableSet tables_{ADOConnection1};

public:
    TableDataset ADOTable2{tables_, tableName(DictionaryKind::ar2fa)};
    TableDataset ADOTable3{tables_, tableName(DictionaryKind::fa2ar)};
    TableDataset ADOTable5{tables_, tableName(DictionaryKind::Lisan)};
    TableDataset ADOTable6{tables_, tableName(DictionaryKind::Sihah)};
    QueryDataset ADOQuery1{tables_};
    DataSource DataSource2{ADOTable2};
    DataSource DataSource3{ADOTable3};
    DataSource DataSource5{ADOTable5};
    DataSource DataSource6{ADOTable6};
    DataSource DataSource4{ADOQuery1};

    // Opens the connection (schema::open), then ar2fa, fa2ar, Lisan and
    // Sihah in that order.
    // A failure stops at that step; what opened before stays open.
    void open(const QString& databaseFile);
    // Opens the connection and the one table a window shows first; the
    // others wait for openTried() or ensureOpen(). With `firstRows`, only
    // that many of its rows in key order are read (TableSet::firstRowsOf):
    // a list's first page, to paint before the whole table is read.
    void openFirst(const QString& databaseFile, DictionaryKind first, uint32_t firstRows = 0);
    // The kinds whose tables are neither open nor tried by openTried(), in
    // the order open() takes them.
    std::vector<DictionaryKind> untried() const;
    // Opens a kind's table unless it is open, once: a table that failed to
    // open is not tried again here (ensureOpen tries it again, and says why).
    // A table the connection has adopted opens without reading the file.
    void openTried(DictionaryKind kind);
    // Opens a kind's table unless it is open.
    void ensureOpen(DictionaryKind kind);
    // Whether a kind's table holds only the first rows openFirst() read (see
    // TableSet::firstRowsOf).
    bool isPartial(DictionaryKind kind) const;
    // The kind whose table is partial, if any: only the first can be.
    std::optional<DictionaryKind> partialKind() const;
    // Replaces such a table with the whole one (see TableSet::completeTable)
    // under the datasets that show it, keeping the current row. Nothing may
    // be editing it: a pending edit would be dropped.
    void completeTable(DictionaryKind kind, std::unique_ptr<RowStore> rows = nullptr);
    void close();

    // The table dataset and the data source of a kind, by the kind table's
    // look-up: the names above stay the window's, callers ask by kind.
    TableDataset& table(DictionaryKind kind);
    const TableDataset& table(DictionaryKind kind) const;
    Database& database() { return ADOConnection1; }
    TableSet& tables() { return tables_; }
    const TableSet& tables() const { return tables_; }
    DataSource& dataSource(DictionaryKind kind);

private:
    // Tables openTried() has tried, by MojamType bit.
    unsigned tried_ = 0;
};

} // namespace lexora
