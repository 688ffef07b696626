#include "dictionary/entry_list.h"

#include "dictionary/folding.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/loose_keys.h"
#include "dictionary/store/plain/reader.h"
#include "dictionary/word_lookup.h"

namespace lexora::entry_list {

std::optional<QString> filterPattern(const QString& filterText, bool loose) {
    const std::optional<std::u16string> pattern = plain::filterPattern(u16(filterText), loose);
    if (!pattern)
        return std::nullopt;
    return qt(*pattern).toString();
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
