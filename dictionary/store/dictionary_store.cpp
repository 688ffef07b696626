#include "dictionary/store/dictionary_store.h"

namespace lexora {

const DictionaryKind* dictionaryKind(int mojamType) {
    for (const DictionaryKind& k : kDictionaryKinds)
        if (k.mojamType == mojamType)
            return &k;
    return nullptr;
}

const DictionaryKind* dictionaryKindOfTable(QStringView table) {
    for (const DictionaryKind& k : kDictionaryKinds)
        if (table == QStringView(k.table))
            return &k;
    return nullptr;
}

DictionaryStore::DictionaryStore(QObject* parent) : QObject(parent) {}

DictionaryStore::~DictionaryStore() {
    close();
}

void DictionaryStore::open(const QString& databaseFile) {
    ADOConnection1.open(databaseFile);
    ADOTable2.open();
    ADOTable3.open();
    ADOTable5.open();
    ADOTable6.open();
}

void DictionaryStore::close() {
    // Datasets first, then the connection; pending edits are dropped.
    ADOQuery1.close();
    ADOTable2.close();
    ADOTable3.close();
    ADOTable5.close();
    ADOTable6.close();
    ADOConnection1.close();
}

TableDataset* DictionaryStore::table(int mojamType) {
    switch (mojamType) {
    case 0:
        return &ADOTable3;
    case 1:
        return &ADOTable2;
    case 2:
        return &ADOTable6;
    case 3:
        return &ADOTable5;
    default:
        return nullptr;
    }
}

DataSource* DictionaryStore::dataSource(int mojamType) {
    switch (mojamType) {
    case 0:
        return &DataSource3;
    case 1:
        return &DataSource2;
    case 2:
        return &DataSource6;
    case 3:
        return &DataSource5;
    default:
        return nullptr;
    }
}

TableDataset* DictionaryStore::tableNamed(QStringView name) {
    const DictionaryKind* k = dictionaryKindOfTable(name);
    return k ? table(k->mojamType) : nullptr;
}

} // namespace lexora
