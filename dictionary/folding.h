#pragma once

#include "dictionary/plain_text.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace lexora {

// The folded key in which Persian and Arabic spellings of one word meet.
//
// Only six letters change: keheh and Farsi yeh become kaf and yeh, and the four
// letters Arabic lacks become the nearest Arabic letter followed by three yehs.
// Yeh is the last basic Arabic letter, so in code-point order a word with peh
// sorts after every word with beh followed by another letter at that place -
// the place peh holds in the Persian alphabet. Nothing else is normalised:
// marks, hamza forms, alef maksura, ZWNJ, digits and Latin case stay as they are.
//
// The fold works letter by letter, so the key of a concatenation is the
// concatenation of the keys; prefixes and substrings survive folding, which is
// what the filter and the search rely on. Folding a key again changes nothing.
QString myzip(QStringView text);

// The version of myzip that a database's stored keys were made with, kept in
// the file (PRAGMA user_version). Raise it with every change to what myzip
// returns for any text: a file keyed by an older version is re-keyed when it
// is opened for writing, instead of its look-ups silently missing.
inline constexpr int kFoldingVersion = plain::kFoldingVersion;

// The second, looser key that loose matching compares: built in memory from
// a folded key (or folded typed text), never stored. On top of myzip it
// drops the Arabic marks U+064B to U+065F, superscript alef U+0670, tatweel
// U+0640, ZWNJ, ZWJ and the bidi marks U+200E and U+200F, and unites
// alef with hamza above or below, alef with madda and alef wasla with bare
// alef, waw with hamza with waw, yeh with hamza and alef maksura with yeh
// (U+064A, the yeh of myzip), and teh marbuta with heh.
//
// Like myzip it works letter by letter, so prefixes and substrings survive,
// and folding again changes nothing. It commutes with myzip, so it may be
// given a stored zvag or a raw text alike.
QString looseKey(QStringView key);
// Whether looseKey(key) is `looseText`, without making it: for comparing
// every key of a table.
bool looseKeyEquals(QStringView key, QStringView looseText);

// The folded text a full-text search compares (myzip, then looseKey when
// loose), with, for each character of the result, the index of the source
// character it came from: a hit found in the folded text can then be marked
// in the text as shown.
QString foldForSearch(QStringView text, bool loose, std::vector<qsizetype>* sourceIndex = nullptr);

// The substitution the two search boxes apply to each typed character: Arabic
// yeh and kaf arrive in their Persian forms, whatever keyboard produced them.
// Pasted text does not pass through here.
QChar typedLetter(QChar c);

// Removes the characters up to U+0020 at both ends (the trimming every rule
// of the dictionary uses; QString::trimmed would also strip Unicode spaces).
QString trimControls(QStringView text);

// Order of texts by code point, the order SQLite's BINARY collation gives
// (UTF-16 code-unit order differs from it only around surrogates).
int compareCodePoints(QStringView a, QStringView b) noexcept;
// The first four code units of `text` packed into one number, so that where
// two texts' prefixes differ, comparing the numbers gives compareCodePoints'
// answer; where they are equal, only compareCodePoints can tell. Sorting many
// keys compares these first.
std::uint64_t codePointPrefix(QStringView text) noexcept;

} // namespace lexora
