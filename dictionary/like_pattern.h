#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

namespace lexora {

// A pattern of SQL's LIKE as SQLite reads it without an ESCAPE clause: "%"
// matches any run of characters, "_" exactly one character (a surrogate pair,
// or a UTF-8 sequence, is one character), and ASCII letters match regardless
// of case; every other character matches only itself.
//
// Compiled once per filter run and then matched against every key, so the
// filter keeps exactly the rows SQL would without a round trip to the engine
// for each keystroke. Keys may be UTF-16 (the window's rows) or UTF-8 (rows
// straight from the file); both give the same answer for the same text.
class LikePattern {
public:
    explicit LikePattern(QStringView pattern);

    bool matches(QStringView text) const;
    bool matches(std::string_view utf8) const;

    // A run of code units that every matching text holds exactly as it
    // stands: the longest piece without "_" and without ASCII letters, which
    // a plain substring search can find. Empty when there is none.
    std::u16string_view requiredRun() const {
        return requiredPiece_ < 0 ? std::u16string_view()
                                  : std::u16string_view(pieces16_[size_t(requiredPiece_)].text);
    }
    // True when holding that run is all the pattern asks ("%run%").
    bool onlyRequiresRun() const { return onlyRequiresRun_; }

    template <typename Unit> struct Piece {
        std::basic_string<Unit> text; // ASCII letters lower-cased
        bool hasAnyOne;               // holds "_"
    };

private:
    template <typename Unit>
    bool matchesImpl(const std::vector<Piece<Unit>>& pieces,
                     std::basic_string_view<Unit> text) const;

    // The pattern split at "%", in both encodings. The first piece is
    // anchored at the start unless the pattern begins with "%", the last at
    // the end unless it ends with "%"; pieces between are found
    // leftmost-first, which is enough for "%" to match whatever a
    // backtracking matcher would.
    std::vector<Piece<char16_t>> pieces16_;
    std::vector<Piece<char>> pieces8_;
    bool anchoredStart_ = true;
    bool anchoredEnd_ = true;
    int requiredPiece_ = -1;
    bool onlyRequiresRun_ = false;
};

} // namespace lexora
