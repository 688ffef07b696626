#include "dictionary/entry_list.h"

#include "dictionary/folding.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/loose_keys.h"

namespace lexora::entry_list {

std::optional<QString> filterPattern(const QString& filterText, bool loose) {
    if (trimControls(filterText).size() < 2)
        return std::nullopt;
    const QString key = loose ? looseKey(myzip(filterText)) : myzip(filterText);
    return QStringLiteral("%") + key + QStringLiteral("%");
}

void runFilter(QueryDataset& query, DictionaryKind kind, const QString& pattern, bool loose) {
    query.close();
    query.loose = loose;
    query.kind = kind;
    query.ss = pattern;
    query.open();
}

int looseMatchCount(TableSet& tables, DictionaryKind kind, const QString& filterText) {
    const std::optional<QString> pattern = filterPattern(filterText, true);
    if (!pattern)
        return 0;
    RowStore& store = tables.table(tableName(kind));
    std::vector<uint32_t> hits;
    store.looseKeys().packed().scan(LikePattern(*pattern), hits);
    return int(hits.size());
}

bool search(Dataset& shown, const QString& searchText, bool loose) {
    if (loose)
        return shown.locateLoose(looseKey(myzip(searchText)));
    return shown.locate(u"zvag", myzip(searchText));
}

} // namespace lexora::entry_list
