#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lexora {

class Row;

// What an entry may not hold, because the file would not keep it as memory
// holds it:
// - a NUL (U+0000): SQLite's length() and the texts' functions stop at the
//   first NUL, so "a" NUL followed by 1,000 letters passes a 255-character
//   limit and reads back differently wherever C strings are involved;
// - half of a surrogate pair without its other half: it is not text, and
//   converting it to UTF-8 either pairs it with the next unit (SQLite) or
//   turns it into '?' (Qt), so a letter would be lost or changed silently.
//
// Every write of an entry passes through here first: a post to any table and
// each row an import or a conversion writes. The error names the field and
// the character's place (counted in UTF-16 units from 1). `context`, when
// given, starts the message (a table name, a line).

// The first character of `text` that cannot be stored, or -1.
qsizetype firstUnstorable(QStringView text) noexcept;

void checkEntryText(QStringView headword, QStringView translation, QStringView context = {});

// The same for a row about to be written, whose translation is kept as UTF-8
// (encodeUtf8 writes a lone surrogate as its three bytes, so it is still seen).
// With `before`, the row as it was read, a field that still holds what it
// held is not checked: the write leaves it as the file holds it, and a value
// another program stored must not stop an edit of the rest of its entry.
void checkEntryRow(const Row& row, QStringView context, const Row* before = nullptr);

} // namespace lexora
