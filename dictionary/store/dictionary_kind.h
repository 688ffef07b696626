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

} // namespace lexora
