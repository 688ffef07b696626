#include "dictionary/entry_list.h"

#include "dictionary/folding.h"
#include "dictionary/store/dataset.h"

namespace lexora::entry_list {

std::optional<QString> filterPattern(const QString& filterText) {
    if (trimControls(filterText).size() < 2)
        return std::nullopt;
    return QStringLiteral("%") + myzip(filterText) + QStringLiteral("%");
}

QString fromLine(DictionaryKind kind) {
    return QStringLiteral("from ") + tableName(kind);
}

void runFilter(QueryDataset& query, DictionaryKind kind, const QString& pattern) {
    query.close();
    query.SQL[1] = fromLine(kind);
    query.ss = pattern;
    query.prepared = true;
    query.open();
}

bool search(Dataset& shown, const QString& searchText) {
    return shown.locate(u"zvag", myzip(searchText));
}

} // namespace lexora::entry_list
