/*
 * Turns typed text into the key the dictionary's rows are compared by and hands it to the query,
 * the packed loose keys or the shown list. The caller of runFilter passes a text already folded,
 * as filterKey gives it, while looseMatchCount and search take raw text and fold it themselves.
 */
#include "dictionary/entry_list.h"

#include "dictionary/folding.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/loose_keys.h"
#include "dictionary/store/plain/reader.h"
#include "dictionary/word_lookup.h"

namespace lexora::entry_list {

std::optional<QString> filterKey(const QString& filterText, bool loose) {
    const std::optional<std::u16string> key = plain::filterKey(u16(filterText), loose);
    if (!key)
        return std::nullopt;
    return qt(*key).toString();
}

void runFilter(QueryDataset& query, DictionaryKind kind, const QString& foldedText, bool loose) {
    query.close();
    query.open(kind, foldedText, loose);
}

int looseMatchCount(TableSet& tables, DictionaryKind kind, const QString& filterText) {
    const std::optional<QString> key = filterKey(filterText, true);
    if (!key)
        return 0;
    RowStore& store = tables.table(tableName(kind));
    std::vector<uint32_t> hits;
    // The pattern looks for the key anywhere in a row's loose key, so the hits are the rows
    // containing it.
    store.looseKeys().packed().scan(LikePattern(containingPattern(*key)), hits);
    return int(hits.size());
}

bool search(Dataset& shown, const QString& searchText, bool loose) {
    if (loose)
        return shown.locateLoose(looseKey(myzip(searchText)));
    return shown.locate(u"zvag", myzip(searchText));
}

} // namespace lexora::entry_list
