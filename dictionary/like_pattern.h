#pragma once

#include "dictionary/plain_like.h"

#include <QString>
#include <QStringView>
#include <string_view>

namespace lexora {

// plain::containingPattern for the core's strings: "%" + text + "%".
QString containingPattern(const QString& foldedText);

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

    bool matches(QStringView text) const {
        return m16_.matches(std::u16string_view(text.utf16(), size_t(text.size())));
    }
    bool matches(std::string_view utf8) const { return m8_.matches(utf8); }

    // A run of code units that every matching text holds exactly as it
    // stands: the longest piece without "_" and without ASCII letters, which
    // a plain substring search can find. Empty when there is none.
    std::u16string_view requiredRun() const {
        return requiredPiece_ < 0 ? std::u16string_view()
                                  : std::u16string_view(m16_.pieces()[size_t(requiredPiece_)].text);
    }
    // True when holding that run is all the pattern asks ("%run%").
    bool onlyRequiresRun() const { return onlyRequiresRun_; }

private:
    // The pattern in both encodings.
    plain::LikeMatcher<char16_t> m16_;
    plain::LikeMatcher<char> m8_;
    int requiredPiece_ = -1;
    bool onlyRequiresRun_ = false;
};

} // namespace lexora
