#include "dictionary/entry_list.h"

#include "dictionary/folding.h"
#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_store.h"

namespace lexora::entry_list {

std::optional<QString> filterPattern(const QString& filterText) {
    if (trimControls(filterText).size() < 2)
        return std::nullopt;
    return QStringLiteral("%") + myzip(filterText) + QStringLiteral("%");
}

QString fromLine(int mojamType) {
    const DictionaryKind* k = dictionaryKind(mojamType);
    return k ? QStringLiteral("from ") + QString::fromUtf16(k->table) : QString();
}

void runFilter(QueryDataset& query, int mojamType, const QString& pattern) {
    query.close();
    const QString line = fromLine(mojamType);
    if (!line.isEmpty())
        query.SQL[1] = line;
    query.ss = pattern;
    query.prepared = true;
    query.open();
}

bool search(Dataset& shown, const QString& searchText) {
    return shown.locate(u"zvag", myzip(searchText));
}

} // namespace lexora::entry_list
