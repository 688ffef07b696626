#include "dictionary/like_pattern.h"

#include <algorithm>

namespace lexora {

namespace {

template <typename Unit> inline Unit foldAscii(Unit c) {
    return (c >= Unit('A') && c <= Unit('Z')) ? Unit(c + 32) : c;
}

// The length, in code units, of the character that starts at text[i], read
// as SQLite reads it for "_": a surrogate pair is one character, and so is a
// byte from 0xC0 up with every continuation byte after it. Anything else,
// stray halves and stray continuation bytes included, is a character alone.
inline size_t charLength(std::u16string_view text, size_t i) {
    const char16_t c = text[i];
    return (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
               ? 2
               : 1;
}

inline size_t charLength(std::string_view text, size_t i) {
    if (static_cast<unsigned char>(text[i]) < 0xC0)
        return 1;
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

constexpr size_t kNoMatch = size_t(-1);

// Matches a piece at text[pos...]; returns the end position or kNoMatch.
template <typename Unit>
size_t matchAt(std::basic_string_view<Unit> piece, std::basic_string_view<Unit> text, size_t pos) {
    size_t t = pos;
    for (const Unit pc : piece) {
        if (t >= text.size())
            return kNoMatch;
        if (pc == Unit('_')) {
            t += charLength(text, t);
            continue;
        }
        if (pc != foldAscii(text[t]))
            return kNoMatch;
        ++t;
    }
    return t;
}

// The leftmost character start >= from where the piece matches; returns the
// end of that match or kNoMatch. Every character a piece covers is one
// character of the text, so the leftmost match also ends first.
template <typename Unit>
size_t findFrom(std::basic_string_view<Unit> piece, std::basic_string_view<Unit> text,
                size_t from) {
    if (piece.empty())
        return from;
    const Unit first = piece[0];
    for (size_t s = from; s < text.size(); s += charLength(text, s)) {
        if (first != Unit('_') && foldAscii(text[s]) != first)
            continue;
        const size_t end = matchAt(piece, text, s);
        if (end != kNoMatch)
            return end;
    }
    return kNoMatch;
}

template <typename Unit> void appendUnits(std::basic_string<Unit>& out, QStringView piece);

template <> void appendUnits<char16_t>(std::u16string& out, QStringView piece) {
    for (QChar c : piece)
        out.push_back(foldAscii(c.unicode()));
}

template <> void appendUnits<char>(std::string& out, QStringView piece) {
    for (char c : piece.toUtf8())
        out.push_back(foldAscii(c));
}

template <typename Unit> std::basic_string_view<Unit> view(const std::basic_string<Unit>& s) {
    return std::basic_string_view<Unit>(s);
}

} // namespace

LikePattern::LikePattern(QStringView pattern) {
    anchoredStart_ = !pattern.startsWith(u'%');
    anchoredEnd_ = !pattern.endsWith(u'%');
    qsizetype start = 0;
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == u'%') {
            const QStringView piece = pattern.mid(start, i - start);
            const bool anyOne = piece.contains(u'_');
            pieces16_.push_back({{}, anyOne});
            appendUnits(pieces16_.back().text, piece);
            pieces8_.push_back({{}, anyOne});
            appendUnits(pieces8_.back().text, piece);
            start = i + 1;
        }
    }
    size_t longest = 0;
    for (size_t i = 0; i < pieces16_.size(); ++i) {
        const std::u16string& t = pieces16_[i].text;
        const bool literal = std::none_of(
            t.begin(), t.end(), [](char16_t c) { return c == u'_' || (c >= u'a' && c <= u'z'); });
        if (literal && t.size() > longest) {
            longest = t.size();
            requiredPiece_ = int(i);
        }
    }
    onlyRequiresRun_ = requiredPiece_ == 1 && pieces16_.size() == 3 && pieces16_[0].text.empty() &&
                       pieces16_[2].text.empty();
}

bool LikePattern::matches(QStringView text) const {
    return matchesImpl(pieces16_, std::u16string_view(text.utf16(), size_t(text.size())));
}

bool LikePattern::matches(std::string_view utf8) const {
    return matchesImpl(pieces8_, utf8);
}

template <typename Unit>
bool LikePattern::matchesImpl(const std::vector<Piece<Unit>>& pieces,
                              std::basic_string_view<Unit> text) const {
    if (pieces.size() == 1) {
        // No "%" at all: the whole text must match the one piece.
        return matchAt(view(pieces[0].text), text, 0) == text.size();
    }
    size_t pos = 0;
    size_t firstFree = 0;
    if (anchoredStart_) {
        pos = matchAt(view(pieces[0].text), text, 0);
        if (pos == kNoMatch)
            return false;
        firstFree = 1;
    }
    const size_t lastFree = anchoredEnd_ ? pieces.size() - 1 : pieces.size();
    for (size_t i = firstFree; i < lastFree; ++i) {
        pos = findFrom(view(pieces[i].text), text, pos);
        if (pos == kNoMatch)
            return false;
    }
    if (!anchoredEnd_)
        return true;
    // The last piece must end exactly at the end of the text, at or after pos.
    const Piece<Unit>& last = pieces.back();
    if (!last.hasAnyOne) {
        // Without "_" the piece has a fixed length: one place to try.
        if (last.text.size() > text.size() - pos)
            return false;
        return matchAt(view(last.text), text, text.size() - last.text.size()) == text.size();
    }
    for (size_t s = pos; s <= text.size(); s += s < text.size() ? charLength(text, s) : 1)
        if (matchAt(view(last.text), text, s) == text.size())
            return true;
    return false;
}

} // namespace lexora
