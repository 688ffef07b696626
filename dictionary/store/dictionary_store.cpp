#include "dictionary/store/dictionary_store.h"

#include "dictionary/store/schema.h"

namespace lexora {

namespace {

// Which of the store's members shows each kind, in MojamType order.
struct KindMembers {
    TableDataset DictionaryStore::*table;
    DataSource DictionaryStore::*dataSource;
};
constexpr KindMembers kKindMembers[] = {
    {&DictionaryStore::ADOTable3, &DictionaryStore::DataSource3},
    {&DictionaryStore::ADOTable2, &DictionaryStore::DataSource2},
    {&DictionaryStore::ADOTable6, &DictionaryStore::DataSource6},
    {&DictionaryStore::ADOTable5, &DictionaryStore::DataSource5},
};

const KindMembers& membersOf(DictionaryKind kind) {
    return kKindMembers[static_cast<std::uint8_t>(kind)];
}

} // namespace

DictionaryStore::DictionaryStore(QObject* parent) : QObject(parent) {}

DictionaryStore::~DictionaryStore() {
    close();
}

void DictionaryStore::open(const QString& databaseFile) {
    schema::open(ADOConnection1, databaseFile);
    ADOTable2.open();
    ADOTable3.open();
    ADOTable5.open();
    ADOTable6.open();
}

void DictionaryStore::openFirst(const QString& databaseFile, DictionaryKind first,
                                uint32_t firstRows) {
    schema::open(ADOConnection1, databaseFile);
    if (firstRows > 0) {
        try {
            tables_.firstRowsOf(tableName(first), firstRows);
        } catch (const Error&) {
            // Only a head start: the whole read below meets the same fault
            // and says what it is, as a start without it would.
        }
    }
    tried_ = 0;
    ensureOpen(first);
}

namespace {
constexpr DictionaryKind kOpenOrder[] = {DictionaryKind::ar2fa, DictionaryKind::fa2ar,
                                         DictionaryKind::Lisan, DictionaryKind::Sihah};

unsigned bitOf(DictionaryKind kind) {
    return 1u << static_cast<unsigned>(kind);
}
} // namespace

std::vector<DictionaryKind> DictionaryStore::untried() const {
    std::vector<DictionaryKind> out;
    for (const DictionaryKind kind : kOpenOrder)
        if (!(tried_ & bitOf(kind)) && !table(kind).active())
            out.push_back(kind);
    return out;
}

void DictionaryStore::openTried(DictionaryKind kind) {
    if (tried_ & bitOf(kind))
        return;
    tried_ |= bitOf(kind);
    ensureOpen(kind);
}

void DictionaryStore::ensureOpen(DictionaryKind kind) {
    TableDataset& t = table(kind);
    if (!t.active())
        t.open();
}

bool DictionaryStore::isPartial(DictionaryKind kind) const {
    return tables_.isPartial(tableName(kind));
}

std::optional<DictionaryKind> DictionaryStore::partialKind() const {
    for (const DictionaryKind kind : kOpenOrder)
        if (isPartial(kind))
            return kind;
    return std::nullopt;
}

void DictionaryStore::completeTable(DictionaryKind kind, std::unique_ptr<RowStore> rows) {
    const QString name = tableName(kind);
    if (!tables_.isPartial(name))
        return;
    TableDataset& t = table(kind);
    const bool wasOpen = t.active();
    const int pos = t.currentPos();
    const qint64 id = pos >= 0 ? t.idAt(pos) : 0;
    // No dataset may keep rows of the table that goes.
    t.close();
    if (ADOQuery1.tableName() == name)
        ADOQuery1.close();
    tables_.completeTable(name, std::move(rows));
    if (!wasOpen)
        return;
    t.open();
    // The first rows are the whole table's first rows: the same row stays
    // current at the same place.
    if (pos > 0 && pos < t.rowCount() && t.idAt(pos) == id)
        t.moveTo(pos);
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

TableDataset& DictionaryStore::table(DictionaryKind kind) {
    return this->*membersOf(kind).table;
}

const TableDataset& DictionaryStore::table(DictionaryKind kind) const {
    return this->*membersOf(kind).table;
}

DataSource& DictionaryStore::dataSource(DictionaryKind kind) {
    return this->*membersOf(kind).dataSource;
}

} // namespace lexora
