#include "dictionary/folding.h"

#include "dictionary/plain_text.h"

namespace lexora {

namespace {
constexpr char16_t kKaf = 0x0643;
constexpr char16_t kYeh = 0x064A;
constexpr char16_t kKeheh = 0x06A9;
constexpr char16_t kFarsiYeh = 0x06CC;
} // namespace

QString myzip(QStringView text) {
    if (text.isEmpty())
        return QStringLiteral("");
    QString out;
    out.reserve(text.size());
    for (QChar qc : text) {
        char16_t folded[4];
        const int n = plain::foldLetter(qc.unicode(), folded);
        out.append(reinterpret_cast<const QChar*>(folded), n);
    }
    return out;
}

QString looseKey(QStringView key) {
    QString out;
    out.reserve(key.size());
    for (QChar qc : key)
        if (const char16_t c = plain::looseLetter(qc.unicode()))
            out.append(QChar(c));
    // An empty key stays an empty text, never a Null one.
    return out.isNull() ? QStringLiteral("") : out;
}

bool looseKeyEquals(QStringView key, QStringView looseText) {
    qsizetype at = 0;
    for (QChar qc : key) {
        const char16_t c = plain::looseLetter(qc.unicode());
        if (!c)
            continue;
        if (at == looseText.size() || looseText[at] != QChar(c))
            return false;
        ++at;
    }
    return at == looseText.size();
}

QString foldForSearch(QStringView text, bool loose, std::vector<qsizetype>* sourceIndex) {
    QString out;
    out.reserve(text.size());
    if (sourceIndex) {
        sourceIndex->clear();
        sourceIndex->reserve(size_t(text.size()));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t folded[4];
        int n = plain::foldLetter(text[i].unicode(), folded);
        if (loose && n == 1) {
            // The fold's own results are loose letters already.
            folded[0] = plain::looseLetter(folded[0]);
            n = folded[0] ? 1 : 0;
        }
        for (int k = 0; k < n; ++k) {
            out.append(QChar(folded[k]));
            if (sourceIndex)
                sourceIndex->push_back(i);
        }
    }
    return out;
}

QChar typedLetter(QChar c) {
    if (c.unicode() == kYeh)
        return QChar(kFarsiYeh);
    if (c.unicode() == kKaf)
        return QChar(kKeheh);
    return c;
}

QString trimControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    if (begin == end)
        return QStringLiteral(""); // an empty text, never a Null one
    return text.mid(begin, end - begin).toString();
}

namespace {
// Moves surrogates above the rest of the BMP so that code units compare in
// code-point order.
inline char32_t codePointRank(char16_t u) {
    if (u >= 0xD800 && u <= 0xDFFF)
        return char32_t(u) + 0x2000;
    if (u >= 0xE000)
        return char32_t(u) - 0x800;
    return u;
}
} // namespace

int compareCodePoints(QStringView a, QStringView b) noexcept {
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i]) {
            const char32_t ra = codePointRank(pa[i]);
            const char32_t rb = codePointRank(pb[i]);
            return ra < rb ? -1 : 1;
        }
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::uint64_t codePointPrefix(QStringView text) noexcept {
    // Ranks fit 16 bits; a missing unit counts as 0, below every rank but a
    // NUL's, and a tie with a NUL is left to compareCodePoints.
    std::uint64_t prefix = 0;
    const char16_t* p = text.utf16();
    for (qsizetype i = 0; i < 4; ++i)
        prefix = (prefix << 16) | (i < text.size() ? codePointRank(p[i]) : 0u);
    return prefix;
}

} // namespace lexora
