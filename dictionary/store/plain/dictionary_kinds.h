#pragma once

// The four dictionaries, without Qt: lexora-cli's quick path names its table
// from these as the core does.

#include "dictionary/word_keys.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace lexora {

// The values are the window's MojamType byte; the settings file writes its
// own codes for them (see the settings codec).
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
    for (std::size_t i = 0; i < std::size(kDictionaryKinds); ++i)
        if (static_cast<std::size_t>(kDictionaryKinds[i].kind) != i)
            return false;
    return true;
}());

constexpr const DictionaryKindInfo& kindInfo(DictionaryKind kind) {
    return kDictionaryKinds[static_cast<std::uint8_t>(kind)];
}

// What a dictionary's headwords are, for the look-up.
constexpr Headwords headwordsOf(DictionaryKind kind) {
    if (kind == DictionaryKind::fa2ar)
        return Headwords::Persian;
    return kindInfo(kind).bilingual ? Headwords::Arabic : Headwords::ArabicRoots;
}

namespace plain {

// The kind whose table has this name, spelled exactly (UTF-8), or nothing.
constexpr std::optional<DictionaryKind> kindOfTable(std::string_view name) {
    for (const DictionaryKindInfo& k : kDictionaryKinds) {
        const std::u16string_view table(k.table);
        bool same = table.size() == name.size();
        for (size_t i = 0; same && i < name.size(); ++i)
            same = table[i] == char16_t(static_cast<unsigned char>(name[i]));
        if (same)
            return k.kind;
    }
    return std::nullopt;
}

// The table's name in UTF-8 (the names are ASCII).
inline std::string tableNameUtf8(DictionaryKind kind) {
    const std::u16string_view table(kindInfo(kind).table);
    return std::string(table.begin(), table.end());
}

} // namespace plain

} // namespace lexora
