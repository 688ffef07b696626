#pragma once

#include "dictionary/store/dictionary_kind.h"

#include <QString>
#include <optional>

namespace lexora {

class Dataset;
class QueryDataset;

// The window-free rules of the headword list: which rows a filter keeps and
// where a search lands.
namespace entry_list {

// The LIKE pattern for the filter box's text: "%" + folded text + "%", the
// untrimmed text folded so blanks at its ends stay in the pattern. No pattern
// (show the whole dictionary) while the trimmed text has fewer than 2 characters.
std::optional<QString> filterPattern(const QString& filterText);

// Line 1 of the filter query for a dictionary kind.
QString fromLine(DictionaryKind kind);

// Runs the filter query for a kind: close, name the table, bind the pattern,
// prepare, open.
void runFilter(QueryDataset& query, DictionaryKind kind, const QString& pattern);

// Moves the shown list to the first row, in zvag order, whose zvag begins with
// the folded search text; an empty text looks for an empty key.
bool search(Dataset& shown, const QString& searchText);

} // namespace entry_list
} // namespace lexora
