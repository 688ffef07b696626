#pragma once

// The text rules that the quick look-ups in lexora-cli apply without Qt:
// the letter fold behind myzip, the reading of UTF-8 sequences and the
// escaping of an entry line's fields. The Qt side (folding.cpp, utf8.cpp, entry_text.cpp) is
// built on these same functions, so the two can only agree.

#include <cstddef>
#include <string>
#include <string_view>

namespace lexora::plain {

// The version of the fold that a database's stored keys were made with; see
// folding.h.
inline constexpr int kFoldingVersion = 1;

// What myzip makes of one UTF-16 unit: writes one or four units to `out` and
// returns how many. Keheh and Farsi yeh become kaf and yeh; peh, tcheh, jeh
// and gaf become beh, jeem, zain and kaf followed by three yehs; everything
// else stays.
inline int foldLetter(char16_t c, char16_t out[4]) noexcept {
    constexpr char16_t kKaf = 0x0643, kYeh = 0x064A;
    char16_t base = 0;
    switch (c) {
    case 0x06A9: // keheh
        out[0] = kKaf;
        return 1;
    case 0x06CC: // Farsi yeh
        out[0] = kYeh;
        return 1;
    case 0x067E: // peh
        base = 0x0628;
        break;
    case 0x0686: // tcheh
        base = 0x062C;
        break;
    case 0x0698: // jeh
        base = 0x0632;
        break;
    case 0x06AF: // gaf
        base = kKaf;
        break;
    default:
        out[0] = c;
        return 1;
    }
    out[0] = base;
    out[1] = out[2] = out[3] = kYeh;
    return 4;
}

// What a folded letter becomes in the loose key (see looseKey in folding.h):
// itself, another letter, or nothing (0).
inline char16_t looseLetter(char16_t c) noexcept {
    if ((c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0640 || (c >= 0x200C && c <= 0x200F))
        return 0;
    switch (c) {
    case 0x0622: // alef with madda
    case 0x0623: // alef with hamza above
    case 0x0625: // alef with hamza below
    case 0x0671: // alef wasla
        return 0x0627;
    case 0x0624: // waw with hamza
        return 0x0648;
    case 0x0626: // yeh with hamza
    case 0x0649: // alef maksura
        return 0x064A;
    case 0x0629: // teh marbuta
        return 0x0647;
    default:
        return c;
    }
}

// myzip and looseKey over UTF-16 text, for code that does without Qt.
inline std::u16string foldedText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        char16_t folded[4];
        out.append(folded, size_t(foldLetter(c, folded)));
    }
    return out;
}
inline std::u16string looseText(std::u16string_view key) {
    std::u16string out;
    out.reserve(key.size());
    for (const char16_t c : key)
        if (const char16_t l = looseLetter(c))
            out += l;
    return out;
}

// The text without the characters up to U+0020 at either end.
inline std::u16string_view trimmedControls(std::u16string_view text) noexcept {
    while (!text.empty() && text.front() <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= 0x20)
        text.remove_suffix(1);
    return text;
}

inline constexpr char32_t kInvalidSequence = 0xFFFFFFFF;

// Reads the UTF-8 sequence at p (p < end), which does not start with an ASCII
// byte. Returns how many bytes it takes: the whole sequence with its code
// point in *cp, or the maximal subpart of an ill-formed one with
// kInvalidSequence. The second byte's allowed range depends on the lead byte;
// that range is what rules out overlong forms, encoded surrogates and values
// above U+10FFFF.
inline int readUtf8Sequence(const unsigned char* p, const unsigned char* end,
                            char32_t* cp) noexcept {
    const unsigned c = *p;
    int length;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        *cp = kInvalidSequence; // a continuation byte, C0, C1 or F5..FF
        return 1;
    }
    if (end - p < 2 || p[1] < low || p[1] > high) {
        *cp = kInvalidSequence;
        return 1;
    }
    char32_t value = (c & (0x7F >> length)) << 6 | (p[1] & 0x3F);
    int i = 2;
    for (; i < length; ++i) {
        if (p + i == end || (p[i] & 0xC0) != 0x80) {
            *cp = kInvalidSequence;
            return i;
        }
        value = value << 6 | (p[i] & 0x3F);
    }
    *cp = value;
    return length;
}

// Appends one field of an entry line, UTF-8 in and out, with TAB, LF, CR and
// backslash written as \t, \n, \r and \\. Damaged text comes out as the
// store decodes it for the window: each maximal subpart of an ill-formed
// sequence becomes one U+FFFD. `Out` is any byte buffer with
// append(const char*, size).
template <class Out> void appendEscapedUtf8(Out& out, const char* data, std::size_t size) {
    // One pass checks the bytes and escapes them; a long list spends most of
    // its time here. Two-byte letters, the Arabic script's, come first.
    const auto* run = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = run + size;
    for (const unsigned char* p = run; p < end;) {
        const unsigned c = *p;
        if (c >= 0x80) {
            if (c >= 0xC2 && c <= 0xDF && p + 1 < end && (p[1] & 0xC0) == 0x80) {
                p += 2;
                continue;
            }
            char32_t cp;
            const int n = readUtf8Sequence(p, end, &cp);
            if (cp == kInvalidSequence) {
                out.append(reinterpret_cast<const char*>(run), p - run);
                out.append("\xEF\xBF\xBD", 3);
                run = p + n;
            }
            p += n;
            continue;
        }
        if (c >= 0x20 && c != '\\') {
            ++p;
            continue;
        }
        const char* escape = c == '\t'   ? "\\t"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '\\' ? "\\\\"
                                         : nullptr;
        if (escape) {
            out.append(reinterpret_cast<const char*>(run), p - run);
            out.append(escape, 2);
            run = p + 1;
        }
        ++p;
    }
    out.append(reinterpret_cast<const char*>(run), end - run);
}

// What a text of entry lines starts with before its first headword: a
// reader drops one byte-order mark at the start of a file, so a first
// headword that itself begins with U+FEFF gets a mark of its own.
inline bool needsLeadingMark(const char* firstHeadword, std::size_t size) noexcept {
    return size >= 3 && static_cast<unsigned char>(firstHeadword[0]) == 0xEF &&
           static_cast<unsigned char>(firstHeadword[1]) == 0xBB &&
           static_cast<unsigned char>(firstHeadword[2]) == 0xBF;
}

} // namespace lexora::plain
