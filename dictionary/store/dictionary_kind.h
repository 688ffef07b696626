#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <iterator>
#include <optional>

namespace lexora {

// The four dictionaries. The values are the window's MojamType byte; the
// settings file writes its own codes for them (see the settings codec).
enum class DictionaryKind : std::uint8_t { fa2ar = 0, ar2fa = 1, Sihah = 2, Lisan = 3 };

// What the core knows of a kind: its table, whether it is one of the two
// bilingual dictionaries (the ones carrying flaq and cat, kept in step with
// each other by the synchronisation), and that other dictionary.
struct DictionaryKindInfo {
    DictionaryKind kind;
    const char16_t* table;
    bool bilingual;
    // The dictionary a post is mirrored into; a monolingual kind names itself.
    DictionaryKind opposite;
};

// One row per kind, in MojamType order; every kind-to-anything mapping in the
// core reads this table.
inline constexpr DictionaryKindInfo kDictionaryKinds[] = {
    {DictionaryKind::fa2ar, u"fa2ar", true, DictionaryKind::ar2fa},
    {DictionaryKind::ar2fa, u"ar2fa", true, DictionaryKind::fa2ar},
    {DictionaryKind::Sihah, u"Sihah", false, DictionaryKind::Sihah},
    {DictionaryKind::Lisan, u"Lisan", false, DictionaryKind::Lisan},
};

// Rows stand at their kind's value, so a look-up is an index.
static_assert([] {
    for (std::uint8_t i = 0; i < std::size(kDictionaryKinds); ++i)
        if (static_cast<std::uint8_t>(kDictionaryKinds[i].kind) != i)
            return false;
    return true;
}());

constexpr const DictionaryKindInfo& kindInfo(DictionaryKind kind) {
    return kDictionaryKinds[static_cast<std::uint8_t>(kind)];
}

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
