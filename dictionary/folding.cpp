#include "dictionary/folding.h"

namespace lexora {

namespace {
constexpr char16_t kKaf = 0x0643;
constexpr char16_t kYeh = 0x064A;
constexpr char16_t kKeheh = 0x06A9;
constexpr char16_t kFarsiYeh = 0x06CC;
constexpr char16_t kBeh = 0x0628;
constexpr char16_t kJeem = 0x062C;
constexpr char16_t kZain = 0x0632;
constexpr char16_t kPeh = 0x067E;
constexpr char16_t kTcheh = 0x0686;
constexpr char16_t kJeh = 0x0698;
constexpr char16_t kGaf = 0x06AF;

// The Persian-only letters: the base letter, then three yehs.
char16_t persianBase(char16_t c) {
    switch (c) {
    case kPeh:
        return kBeh;
    case kTcheh:
        return kJeem;
    case kJeh:
        return kZain;
    case kGaf:
        return kKaf;
    default:
        return 0;
    }
}
} // namespace

QString myzip(QStringView text) {
    if (text.isEmpty())
        return QStringLiteral("");
    QString out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == kKeheh) {
            out.append(QChar(kKaf));
        } else if (c == kFarsiYeh) {
            out.append(QChar(kYeh));
        } else if (char16_t base = persianBase(c)) {
            const QChar expanded[4] = {QChar(base), QChar(kYeh), QChar(kYeh), QChar(kYeh)};
            out.append(expanded, 4);
        } else {
            out.append(qc);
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

} // namespace lexora
