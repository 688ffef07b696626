#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace lexora {

// The one way text read from a database file becomes UTF-16. Every column
// decodes through here, so a damaged value reads the same whichever column
// holds it.
//
// Well-formed UTF-8 decodes as usual. In ill-formed input each maximal
// subpart - the longest run of bytes that begins some well-formed sequence,
// or else a single byte - becomes one U+FFFD, and decoding goes on at the
// next byte. So a sequence cut short costs one replacement character and
// never the characters after it. This is the practice Unicode recommends for
// replacement, which WHATWG's decoder and most others follow. A U+FEFF at
// the start is text like any other (QString::fromUtf8 would drop it).
//
// Writes to `out`, which must have room for `end - p` units (UTF-8 never needs
// more UTF-16 units than it has bytes), and returns the end of what it wrote.
// Opening a table decodes every headword and key through this: it is kept
// free of per-call set-up. `damaged`, when given, is set when a replacement
// was made, and left alone otherwise.
QChar* decodeUtf8(const unsigned char* p, const unsigned char* end, QChar* out,
                  bool* damaged = nullptr) noexcept;

// The same into a new text; empty bytes give an empty, non-null text.
QString decodeUtf8(QByteArrayView bytes, bool* damaged = nullptr);

// UTF-8 of `text`. A lone surrogate is written as the three bytes that would
// encode its value (which no valid UTF-8 holds) instead of a silent '?', so a
// check before storing can still see it and refuse the text.
QByteArray encodeUtf8(QStringView text);
// The same in two steps, into memory of the caller's: the bytes it takes, and
// the bytes written to `out`, which has room for them.
qsizetype encodedUtf8Size(QStringView text) noexcept;
void encodeUtf8Into(QStringView text, char* out) noexcept;

// The offset of the first byte that is not part of well-formed UTF-8 (an
// encoded surrogate included), or -1 when all of it is.
qsizetype firstInvalidUtf8(QByteArrayView bytes) noexcept;

} // namespace lexora
