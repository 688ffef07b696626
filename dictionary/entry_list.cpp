#include "dictionary/entry_list.h"

#include "dictionary/folding.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/loose_keys.h"

namespace lexora::entry_list {

std::optional<QString> filterKey(const QString& filterText, bool loose) {
    if (trimControls(filterText).size() < 2)
        return std::nullopt;
    return loose ? looseKey(myzip(filterText)) : myzip(filterText);
}

void runFilter(QueryDataset& query, DictionaryKind kind, const QString& foldedText, bool loose) {
    query.close();
    query.open(kind, foldedText, loose);
}

int looseMatchCount(Database& db, DictionaryKind kind, const QString& filterText) {
    const std::optional<QString> key = filterKey(filterText, true);
    if (!key)
        return 0;
    RowStore& store = db.table(tableName(kind));
    std::vector<uint32_t> hits;
    store.looseKeys().packed().scan(LikePattern(containingPattern(*key)), hits);
    return int(hits.size());
}

bool search(Dataset& shown, const QString& searchText, bool loose) {
    if (loose)
        return shown.locateLoose(looseKey(myzip(searchText)));
    return shown.locate(u"zvag", myzip(searchText));
}

} // namespace lexora::entry_list
