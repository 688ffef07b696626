/*
 * Maps a table name to its dictionary kind by an exact, linear match over kDictionaryKinds.
 */
#include "dictionary/store/dictionary_kind.h"

namespace lexora {

std::optional<DictionaryKind> kindOfTable(QStringView table) {
    for (const DictionaryKindInfo& k : kDictionaryKinds)
        if (table == QStringView(k.table))
            return k.kind;
    return std::nullopt;
}

} // namespace lexora
