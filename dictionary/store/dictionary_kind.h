#pragma once

// The four dictionaries (store/plain/dictionary_kinds.h) by their Qt names.

#include "dictionary/store/plain/dictionary_kinds.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace lexora {

// The table's name as the database spells it.
inline QString tableName(DictionaryKind kind) {
    return QString::fromUtf16(kindInfo(kind).table);
}

// The kind whose table has this name (exact spelling), or nullopt.
std::optional<DictionaryKind> kindOfTable(QStringView table);

// Whether the name is one of the four dictionaries' tables.
inline bool isKnownTable(QStringView table) {
    return kindOfTable(table).has_value();
}

// Whether the name is the table of a bilingual dictionary, which carries the
// marks flaq and cat.
inline bool isBilingualTable(QStringView table) {
    const std::optional<DictionaryKind> kind = kindOfTable(table);
    return kind && kindInfo(*kind).bilingual;
}

} // namespace lexora
