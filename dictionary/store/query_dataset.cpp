#include "dictionary/store/query_dataset.h"

#include "dictionary/like_pattern.h"
#include "dictionary/store/database.h"
#include "dictionary/store/loose_keys.h"
#include "dictionary/store/row_store.h"

namespace lexora {

QueryDataset::QueryDataset(Database& db, QObject* parent) : Dataset(parent), db_(db) {}

QStringList QueryDataset::SQL() const {
    return {QStringLiteral("select vag,zvag,tarjome "),
            QStringLiteral("from ") + lexora::tableName(kind),
            QString(),
            QString(),
            QStringLiteral("where zvag like :ss"),
            QStringLiteral("order by zvag")};
}

void QueryDataset::open() {
    RowStore& store = db_.table(lexora::tableName(kind));
    SortedIndex result(store, Column::Zvag);
    if (!ss.isNull()) {
        // Every key is read, so read them in the order they lie in memory and
        // sort only the few that match.
        const LikePattern pattern(ss);
        std::vector<uint32_t> matches;
        const LooseKeys* looseKeys = loose ? &store.looseKeys() : nullptr;
        for (uint32_t r = 0; r < store.slotCount(); ++r) {
            const Row& row = store.row(r);
            if (row.live && !row.zvag.isNull() &&
                pattern.matches(looseKeys ? looseKeys->key(r) : QStringView(row.zvag)))
                matches.push_back(r);
        }
        result.assign(std::move(matches));
    }
    // Rows added through the query stay in its result; rows added elsewhere
    // appear at its next run.
    attach(store, result.rows(), false);
}

void QueryDataset::close() {
    detach();
}

QString QueryDataset::closedMessage() const {
    return QStringLiteral("The filtered list is not open.");
}

} // namespace lexora
