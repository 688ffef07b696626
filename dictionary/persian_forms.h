#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexora {

// A dictionary form of a Persian word as met in text, and how it was reached
// ("ها+شان", "می+*+م → ن").
struct PersianForm {
    std::u16string form;
    std::u16string how;
};

// The dictionary forms a Persian word may stand under, best first, the word
// itself not among them: the plural, possessive and comparative endings taken
// off (ها، های، ان، ات، ام، ات، اش، مان، تان، شان، تر، ترین, joined, after a
// ZWNJ or after a blank), and a verb brought to its infinitive: the prefixes
// می، نمی، ب، ن and the personal endings taken off, a past stem given ن, a
// present stem given its infinitive (یدن for the regular ones, a table for the
// common irregular ones).
std::vector<PersianForm> persianForms(std::u16string_view word);

} // namespace lexora
