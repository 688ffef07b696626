#include "dictionary/like_pattern.h"

namespace lexora {

namespace {

inline char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

inline bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Matches a piece at text[pos...]; returns the end position or -1.
qsizetype matchAt(QStringView piece, QStringView text, qsizetype pos) {
    qsizetype t = pos;
    for (qsizetype p = 0; p < piece.size(); ++p) {
        if (t >= text.size())
            return -1;
        const char16_t pc = piece[p].unicode();
        const char16_t tc = text[t].unicode();
        if (pc == u'_') {
            // One character: a surrogate pair counts once.
            t += (isHighSurrogate(tc) && t + 1 < text.size() &&
                  isLowSurrogate(text[t + 1].unicode()))
                     ? 2
                     : 1;
            continue;
        }
        if (pc != foldAscii(tc))
            return -1;
        ++t;
    }
    return t;
}

// Leftmost position >= from where the piece matches; returns its end or -1.
qsizetype findFrom(QStringView piece, bool hasAnyOne, QStringView text, qsizetype from,
                   qsizetype* startOut) {
    if (piece.isEmpty()) {
        *startOut = from;
        return from;
    }
    const char16_t first = piece[0].unicode();
    for (qsizetype s = from; s + (hasAnyOne ? 1 : piece.size()) <= text.size(); ++s) {
        if (first != u'_' && foldAscii(text[s].unicode()) != first)
            continue;
        // A "_" must not start inside a surrogate pair.
        if (first == u'_' && s > 0 && isLowSurrogate(text[s].unicode()) &&
            isHighSurrogate(text[s - 1].unicode()))
            continue;
        qsizetype end = matchAt(piece, text, s);
        if (end >= 0) {
            *startOut = s;
            return end;
        }
    }
    return -1;
}

} // namespace

LikePattern::LikePattern(QStringView pattern) {
    anchoredStart_ = !pattern.startsWith(u'%');
    anchoredEnd_ = !pattern.endsWith(u'%');
    qsizetype start = 0;
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == u'%') {
            QString piece;
            bool anyOne = false;
            for (QChar c : pattern.mid(start, i - start)) {
                piece.append(QChar(foldAscii(c.unicode())));
                anyOne = anyOne || c == u'_';
            }
            pieces_.push_back({piece, anyOne});
            start = i + 1;
        }
    }
}

bool LikePattern::matches(QStringView text) const {
    if (pieces_.size() == 1) {
        // No "%" at all: the whole text must match the one piece.
        return matchAt(pieces_[0].text, text, 0) == text.size();
    }
    qsizetype pos = 0;
    size_t firstFree = 0;
    if (anchoredStart_) {
        pos = matchAt(pieces_[0].text, text, 0);
        if (pos < 0)
            return false;
        firstFree = 1;
    }
    const size_t lastFree = anchoredEnd_ ? pieces_.size() - 1 : pieces_.size();
    for (size_t i = firstFree; i < lastFree; ++i) {
        qsizetype start = 0;
        pos = findFrom(pieces_[i].text, pieces_[i].hasAnyOne, text, pos, &start);
        if (pos < 0)
            return false;
    }
    if (anchoredEnd_) {
        // The last piece must end exactly at the end of the text, after pos.
        const Piece& last = pieces_.back();
        for (qsizetype s = text.size(); s >= pos; --s) {
            if (matchAt(last.text, text, s) == text.size())
                return true;
            if (!last.hasAnyOne) {
                // Without "_" the piece has a fixed length: one place to try.
                const qsizetype fixed = text.size() - last.text.size();
                return fixed >= pos && matchAt(last.text, text, fixed) == text.size();
            }
        }
        return false;
    }
    return true;
}

} // namespace lexora
