#pragma once

#include "dictionary/store/dictionary_kind.h"

#include <QString>
#include <optional>

namespace lexora {

class TableSet;
class Dataset;
class QueryDataset;

// The window-free rules of the headword list: which rows a filter keeps and
// where a search lands.
namespace entry_list {

// What the filter box's text filters by (plain::filterKey): the text folded
// (myzip), untrimmed so that blanks at its ends stay part of it; the query
// looks for it anywhere in the key. None (show the whole dictionary) while
// the trimmed text has fewer than 2 characters. Loose: the folded text's
// loose key (looseKey).
std::optional<QString> filterKey(const QString& filterText, bool loose = false);

// Runs the filter query for a kind: close, name the table, bind the folded
// text, open. Loose: the text is matched against the rows' loose keys.
void runFilter(QueryDataset& query, DictionaryKind kind, const QString& foldedText,
               bool loose = false);

// How many rows of a kind's table a loose filter for the text would keep;
// 0 while the text is too short to filter. Moves no dataset.
int looseMatchCount(TableSet& tables, DictionaryKind kind, const QString& filterText);

// Moves the shown list to the first row, in zvag order, whose zvag begins with
// the folded search text; an empty text looks for an empty key.
// Loose: the first row, in the list's order, whose loose key begins with the
// text's loose key.
bool search(Dataset& shown, const QString& searchText, bool loose = false);

} // namespace entry_list
} // namespace lexora
