/*
 * Keeps one RowStore for each table name, loaded at the first request and handed out by reference
 * after that. A store may begin with a table's first rows and later be replaced by a whole one. It
 * can also move between connections: the set that gives it up detaches it, and the set that takes
 * it attaches it to its own connection. The refresh count ties the two sides together, showing
 * whether a copy read elsewhere has been overtaken by a refresh here.
 */
#include "dictionary/store/table_set.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/row_store.h"
#include "dictionary/translate.h"

namespace lexora {

TableSet::TableSet(Database& db) : db_(db) {
    db_.addChangeListener(this);
}

TableSet::~TableSet() {
    db_.removeChangeListener(this);
}

RowStore& TableSet::table(const QString& name) {
    return readTable(name, 0);
}

RowStore& TableSet::firstRowsOf(const QString& name, uint32_t rows) {
    return readTable(name, rows);
}

RowStore& TableSet::readTable(const QString& name, uint32_t firstRows) {
    if (!db_.isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    // A table already held is returned as it is, even if it is partial and the whole was asked
    // for; completeTable() is what replaces it.
    auto it = tables_.find(name);
    if (it != tables_.end())
        return *it->second;
    // Entered in the map after load() has returned, so a read that throws leaves no entry and the
    // next request reads again.
    auto store = std::make_unique<RowStore>(db_, name, isBilingualTable(name));
    store->load(firstRows);
    return *tables_.emplace(name, std::move(store)).first->second;
}

bool TableSet::isPartial(const QString& name) const {
    const auto it = tables_.find(name);
    return it != tables_.end() && it->second->partial();
}

void TableSet::completeTable(const QString& name, std::unique_ptr<RowStore> rows) {
    const auto it = tables_.find(name);
    if (it == tables_.end() || !it->second->partial())
        return;
    // A read made before this connection's own write would lose it.
    if (!rows || rows->table() != name || it->second->changedSincePartialRead()) {
        rows = std::make_unique<RowStore>(db_, name, isBilingualTable(name));
        try {
            rows->load();
        } catch (...) {
            tables_.erase(it);
            throw;
        }
    }
    rows->attachTo(&db_);
    // This destroys the partial store, so references given out for this name dangle from here on.
    it->second = std::move(rows);
}

std::unique_ptr<RowStore> TableSet::releaseTable(const QString& name) {
    auto it = tables_.find(name);
    if (it == tables_.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the store with its entry.
    std::unique_ptr<RowStore> rows = std::move(it->second);
    tables_.erase(it);
    // Its statements belong to this connection.
    rows->attachTo(nullptr);
    return rows;
}

bool TableSet::adoptTable(std::unique_ptr<RowStore> rows, uint64_t refreshesBefore) {
    if (!db_.isOpen() || !rows || tables_.count(rows->table()))
        return false;
    // The copy is older than what the open tables were last brought up to:
    // the version seen then says nothing about it.
    if (refreshesBefore != refreshes_)
        db_.forgetSeenChanges();
    rows->attachTo(&db_);
    const QString name = rows->table();
    tables_.emplace(name, std::move(rows));
    return true;
}

void TableSet::refresh() {
    // Counted before the stores are read, so even a refresh that throws partway makes an earlier
    // count differ in adoptTable().
    ++refreshes_;
    for (auto& [name, store] : tables_)
        store->refresh();
}

} // namespace lexora
