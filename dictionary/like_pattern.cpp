/*
 * Compiles a LIKE pattern for both encodings, then picks from its UTF-16 pieces the longest run
 * that a plain substring search can look for.
 */
#include "dictionary/like_pattern.h"

#include "dictionary/store/plain/reader.h"

#include <algorithm>

namespace lexora {

QString containingPattern(const QString& foldedText) {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(foldedText.utf16()),
                                   size_t(foldedText.size()));
    return QString::fromStdU16String(plain::containingPattern(text));
}

LikePattern::LikePattern(QStringView pattern)
    : m16_(std::u16string_view(pattern.utf16(), size_t(pattern.size()))) {
    const QByteArray utf8 = pattern.toUtf8();
    m8_ = plain::LikeMatcher<char>(std::string_view(utf8.constData(), size_t(utf8.size())));
    const auto& pieces = m16_.pieces();
    size_t longest = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string& t = pieces[i].text;
        // The pieces come lower-cased, so testing a to z covers capitals too.
        const bool literal = std::none_of(
            t.begin(), t.end(), [](char16_t c) { return c == u'_' || (c >= u'a' && c <= u'z'); });
        if (literal && t.size() > longest) {
            longest = t.size();
            requiredPiece_ = int(i);
        }
    }
    // "%12%" splits into an empty piece, "12" and an empty piece; "12%" gives two pieces and is
    // anchored, so its run alone does not decide.
    onlyRequiresRun_ = requiredPiece_ == 1 && pieces.size() == 3 && pieces[0].text.empty() &&
                       pieces[2].text.empty();
}

} // namespace lexora
