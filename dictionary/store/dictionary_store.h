#pragma once

#include "dictionary/store/database.h"
#include "dictionary/store/dataset.h"

#include <QObject>
#include <QString>

namespace lexora {

// Names exactly one dataset for the controls that show it; never changes it.
class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(Dataset& dataset, QObject* parent = nullptr) : QObject(parent), dataset_(&dataset) {}
    Dataset* dataset() const { return dataset_; }

private:
    Dataset* dataset_;
};

// The dictionary kinds, MojamType 0 to 3, and where each lives.
struct DictionaryKind {
    int mojamType;
    const char16_t* table;
    const char* dataset;
    const char* dataSource;
};

inline constexpr DictionaryKind kDictionaryKinds[] = {
    {0, u"fa2ar", "ADOTable3", "DataSource3"},
    {1, u"ar2fa", "ADOTable2", "DataSource2"},
    {2, u"Sihah", "ADOTable6", "DataSource6"},
    {3, u"Lisan", "ADOTable5", "DataSource5"},
};

// The kind of a MojamType, or nullptr outside 0 to 3.
const DictionaryKind* dictionaryKind(int mojamType);
// The kind whose table has this name (exact spelling), or nullptr.
const DictionaryKind* dictionaryKindOfTable(QStringView table);

// The connection, the four tables, the filter query and their data sources,
// named as the window knows them.
class DictionaryStore : public QObject {
    Q_OBJECT
public:
    explicit DictionaryStore(QObject* parent = nullptr);
    ~DictionaryStore() override;

    Database ADOConnection1;
    TableDataset ADOTable2{ADOConnection1, QStringLiteral("ar2fa")};
    TableDataset ADOTable3{ADOConnection1, QStringLiteral("fa2ar")};
    TableDataset ADOTable5{ADOConnection1, QStringLiteral("Lisan")};
    TableDataset ADOTable6{ADOConnection1, QStringLiteral("Sihah")};
    QueryDataset ADOQuery1{ADOConnection1};
    DataSource DataSource2{ADOTable2};
    DataSource DataSource3{ADOTable3};
    DataSource DataSource5{ADOTable5};
    DataSource DataSource6{ADOTable6};
    DataSource DataSource4{ADOQuery1};

    // Opens the connection, then ar2fa, fa2ar, Lisan and Sihah in that order.
    // A failure stops at that step; what opened before stays open.
    void open(const QString& databaseFile);
    void close();

    TableDataset* table(int mojamType);
    DataSource* dataSource(int mojamType);
    TableDataset* tableNamed(QStringView name);
};

} // namespace lexora
