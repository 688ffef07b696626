#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace lexora {

// A pattern of SQL's LIKE as SQLite reads it without an ESCAPE clause: "%"
// matches any run of characters, "_" exactly one character (a surrogate pair
// is one character), and ASCII letters match regardless of case; every other
// character matches only itself.
//
// Compiled once per filter run and then matched against every loaded key, so
// the filter keeps exactly the rows SQL would without a round trip to the
// engine for each keystroke.
class LikePattern {
public:
    explicit LikePattern(QStringView pattern);

    bool matches(QStringView text) const;

private:
    struct Piece {
        QString text;   // ASCII letters lower-cased
        bool hasAnyOne; // holds "_"
    };
    // The pattern split at "%". The first piece is anchored at the start
    // unless the pattern begins with "%", the last at the end unless it ends
    // with "%"; pieces between are found leftmost-first, which is enough for
    // "%" to match whatever a backtracking matcher would.
    std::vector<Piece> pieces_;
    bool anchoredStart_ = true;
    bool anchoredEnd_ = true;
};

} // namespace lexora
