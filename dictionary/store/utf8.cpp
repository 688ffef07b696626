/*
 * Converts between UTF-8 bytes and UTF-16 text and finds where bytes stop being well-formed.
 * Decoding puts a replacement character where the input is ill-formed, while encoding turns any
 * text into bytes without reporting an error. Encoding goes over the text twice, once to size the
 * array and once to fill it, so the two passes must sort every unit into the same length.
 */
#include "dictionary/store/utf8.h"

#include "dictionary/plain_text.h"

namespace lexora {

QChar* decodeUtf8(const unsigned char* p, const unsigned char* end, QChar* out,
                  bool* damaged) noexcept {
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *out++ = QChar(char16_t(c));
            ++p;
            continue;
        }
        // Arabic and Persian letters are two-byte sequences: the common case
        // takes no detour.
        if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *out++ = QChar(char16_t((c & 0x1F) << 6 | (p[1] & 0x3F)));
            // As an example, D8 A7 has just given 0x18 << 6 | 0x27, which is U+0627.
            p += 2;
            continue;
        }
        // Longer sequences and ill-formed bytes come here, C0 and C1 among them, since those could
        // begin nothing but overlong forms. A code point from U+10000 up takes two units: U+1F600
        // less 0x10000 is 0xF600, which splits into D83D and DE00.
        char32_t cp;
        p += plain::readUtf8Sequence(p, end, &cp);
        if (cp == plain::kInvalidSequence) {
            *out++ = QChar(char16_t(0xFFFD));
            if (damaged)
                *damaged = true;
        } else if (cp >= 0x10000) {
            *out++ = QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            *out++ = QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            *out++ = QChar(char16_t(cp));
        }
    }
    return out;
}

QString decodeUtf8(QByteArrayView bytes, bool* damaged) {
    if (bytes.isNull())
        return QString();
    // One unit per byte is the upper bound, cut down below to what was written: three Arabic
    // letters in six bytes start with six units and keep three.
    QString out(bytes.size(), Qt::Uninitialized);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    QChar* begin = out.data();
    const QChar* end = decodeUtf8(p, p + bytes.size(), begin, damaged);
    out.truncate(end - begin);
    return out;
}

qsizetype encodedUtf8Size(QStringView text) noexcept {
    const qsizetype n = text.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            // The pair is one code point of four bytes; stepping over its low half keeps that from
            // being counted again as three.
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// Nothing here checks for the end of the buffer: p needs the room encodedUtf8Size() gives for this
// same text.
void encodeUtf8Into(QStringView text, char* p) noexcept {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        // Each branch writes all bytes but the last, which the line after them adds for all three:
        // U+0627 gives D8 here and A7 there.
        if (c < 0x800) {
            *p++ = char(0xC0 | c >> 6);
        } else if (c < 0x10000) {
            // A lone surrogate lands here too, as ED A0..BF xx.
            *p++ = char(0xE0 | c >> 12);
            *p++ = char(0x80 | (c >> 6 & 0x3F));
        } else {
            *p++ = char(0xF0 | c >> 18);
            *p++ = char(0x80 | (c >> 12 & 0x3F));
            *p++ = char(0x80 | (c >> 6 & 0x3F));
        }
        *p++ = char(0x80 | (c & 0x3F));
    }
}

QByteArray encodeUtf8(QStringView text) {
    // Sized exactly first: a row keeps this array, and long definitions
    // would otherwise carry up to twice their size in spare capacity.
    QByteArray out;
    const qsizetype bytes = encodedUtf8Size(text);
    out.reserve(bytes);
    out.resize(bytes);
    encodeUtf8Into(text, out.data());
    return out;
}

qsizetype firstInvalidUtf8(QByteArrayView bytes) noexcept {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = begin + bytes.size();
    for (const unsigned char* p = begin; p < end;) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        const int length = plain::readUtf8Sequence(p, end, &cp);
        // The offset is that of the sequence's first byte, not of the byte that breaks it: 61 D8
        // 62 gives 1.
        if (cp == plain::kInvalidSequence)
            return p - begin;
        p += length;
    }
    return -1;
}

} // namespace lexora
