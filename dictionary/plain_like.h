#pragma once

// The matcher behind LikePattern, free of Qt so that lexora-cli's quick
// filter uses the very same code: a pattern of SQL's LIKE as SQLite reads it
// without an ESCAPE clause, over UTF-16 or UTF-8 code units.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexora::plain {

template <typename Unit> class LikeMatcher {
public:
    struct Piece {
        std::basic_string<Unit> text; // ASCII letters lower-cased
        bool hasAnyOne;               // holds "_"
    };

    LikeMatcher() = default;
    explicit LikeMatcher(std::basic_string_view<Unit> pattern) {
        anchoredStart_ = pattern.empty() || pattern.front() != Unit('%');
        anchoredEnd_ = pattern.empty() || pattern.back() != Unit('%');
        size_t start = 0;
        for (size_t i = 0; i <= pattern.size(); ++i) {
            if (i == pattern.size() || pattern[i] == Unit('%')) {
                Piece piece{{}, false};
                for (size_t k = start; k < i; ++k) {
                    piece.text.push_back(foldAscii(pattern[k]));
                    piece.hasAnyOne = piece.hasAnyOne || pattern[k] == Unit('_');
                }
                pieces_.push_back(std::move(piece));
                start = i + 1;
            }
        }
    }

    // The pattern split at "%". The first piece is anchored at the start
    // unless the pattern begins with "%", the last at the end unless it ends
    // with "%"; pieces between are found leftmost-first, which is enough for
    // "%" to match whatever a backtracking matcher would.
    const std::vector<Piece>& pieces() const { return pieces_; }

    bool matches(std::basic_string_view<Unit> text) const {
        if (pieces_.size() == 1) {
            // No "%" at all: the whole text must match the one piece.
            return matchAt(pieces_[0].text, text, 0) == text.size();
        }
        size_t pos = 0;
        size_t firstFree = 0;
        if (anchoredStart_) {
            pos = matchAt(pieces_[0].text, text, 0);
            if (pos == kNoMatch)
                return false;
            firstFree = 1;
        }
        const size_t lastFree = anchoredEnd_ ? pieces_.size() - 1 : pieces_.size();
        for (size_t i = firstFree; i < lastFree; ++i) {
            pos = findFrom(pieces_[i].text, text, pos);
            if (pos == kNoMatch)
                return false;
        }
        if (!anchoredEnd_)
            return true;
        // The last piece must end exactly at the end of the text, at or after pos.
        const Piece& last = pieces_.back();
        if (!last.hasAnyOne) {
            // Without "_" the piece has a fixed length: one place to try.
            if (last.text.size() > text.size() - pos)
                return false;
            return matchAt(last.text, text, text.size() - last.text.size()) == text.size();
        }
        for (size_t s = pos; s <= text.size(); s += s < text.size() ? charLength(text, s) : 1)
            if (matchAt(last.text, text, s) == text.size())
                return true;
        return false;
    }

private:
    static constexpr size_t kNoMatch = size_t(-1);
    using View = std::basic_string_view<Unit>;

    static Unit foldAscii(Unit c) { return (c >= Unit('A') && c <= Unit('Z')) ? Unit(c + 32) : c; }

    // The length, in code units, of the character that starts at text[i],
    // read as SQLite reads it for "_": a surrogate pair is one character, and
    // so is a byte from 0xC0 up with every continuation byte after it.
    // Anything else, stray halves and stray continuation bytes included, is a
    // character alone.
    static size_t charLength(std::u16string_view text, size_t i) {
        const char16_t c = text[i];
        return (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF)
                   ? 2
                   : 1;
    }
    static size_t charLength(std::string_view text, size_t i) {
        if (static_cast<unsigned char>(text[i]) < 0xC0)
            return 1;
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    }

    // Matches a piece at text[pos...]; returns the end position or kNoMatch.
    static size_t matchAt(View piece, View text, size_t pos) {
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

    // The leftmost character start >= from where the piece matches; returns
    // the end of that match or kNoMatch. Every character a piece covers is
    // one character of the text, so the leftmost match also ends first.
    static size_t findFrom(View piece, View text, size_t from) {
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

    std::vector<Piece> pieces_;
    bool anchoredStart_ = true;
    bool anchoredEnd_ = true;
};

} // namespace lexora::plain
