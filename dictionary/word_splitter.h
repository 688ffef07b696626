#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lexora {

// Splits a translation into its equivalents.
//
// A translation lists equivalents separated by commas (Latin or Arabic), often
// with Latin remarks and punctuation mixed in. Each segment between separators
// loses its full stops, colons, ampersands, equals signs, semicolons (both
// kinds), quotation marks, apostrophes and everything from 'A' to 'z', is
// trimmed, and becomes a word unless nothing is left but an empty pair of
// parentheses. A word keeps at most its last 99 UTF-16 code units, or 100
// when the cut would fall inside a surrogate pair: the pair stays whole.
//
// The list grows as needed: no word is ever dropped for lack of room.
QStringList splitTranslation(QStringView text);

// The trimmed segments between separators, unchanged otherwise. A headword
// that holds a character the splitter drops can still be recognised here.
QStringList translationSegments(QStringView text);

constexpr qsizetype kMaxWordLength = 99;

} // namespace lexora
