/*
 * Turns a list of ids into a shown list: picks the matching live rows of the store, sorts them by
 * zvag and attaches them to the Dataset.
 */
#include "dictionary/store/fulltext_results.h"

#include "dictionary/translate.h"

#include <unordered_set>

namespace lexora {

FullTextResults::FullTextResults(QObject* parent) : Dataset(parent) {}

void FullTextResults::show(RowStore& store, const std::vector<qint64>& ids) {
    const std::unordered_set<qint64> wanted(ids.begin(), ids.end());
    std::vector<uint32_t> rows;
    rows.reserve(ids.size());
    // Walking the slots instead of the ids gives a repeated id one row and an unknown id none.
    for (uint32_t r = 0; r < store.slotCount(); ++r)
        if (store.live(r) && wanted.count(store.id(r)))
            rows.push_back(r);
    SortedIndex sorted(store, Column::Zvag);
    sorted.assign(std::move(rows));
    // Rows added elsewhere do not belong to a search already made.
    attach(store, sorted.rows(), false);
}

void FullTextResults::close() {
    detach();
}

QString FullTextResults::closedMessage() const {
    return lexora::tr("The list of found entries is not open.");
}

} // namespace lexora
