// The word splitter: the words the synchronisation turns into headwords of
// the opposite dictionary.
#include "dictionary/text_integrity.h"
#include "dictionary/word_splitter.h"
#include "fuzz/fuzz_input.h"

using namespace lexora;
using lexora::fuzz::require;

namespace {

// Separators, dropped characters, blanks, parentheses, letters, and both
// halves of a surrogate pair alone and together; runs of one letter make the
// long segments that are cut.
const char16_t* const kAlphabet[] = {
    u",",          u"\u060C",     u" ",      u"\t",     u"(",      u")",      u"&",
    u".",          u":",          u";",      u"\u061B", u"\"",     u"'",      u"A",
    u"z",          u"[",          u"@",      u"{",      u"\u0628", u"\u0628", u"\u0628",
    u"\u0628",     u"\u0627",     u"\u200C", u"\u06CC", u"\u0661", u"-",      u"\U0001D400",
    u"\U0001D400", u"\U0001D400", u"\xD835", u"\xDC00"};

bool isSeparator(QChar c) {
    return c == u',' || c == QChar(0x060C);
}

bool isDropped(QChar c) {
    const char16_t u = c.unicode();
    return u == u'.' || u == u':' || u == u'&' || u == u'=' || u == u';' || u == 0x061B ||
           u == u'"' || u == u'\'' || (u >= 0x41 && u <= 0x7A);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks raw units or the alphabet.
    if (size == 0)
        return 0;
    const QString text = data[0] & 1 ? fuzz::rawUnits(data + 1, size - 1)
                                     : fuzz::overAlphabet(data + 1, size - 1, kAlphabet);
    const bool storable = firstUnstorable(text) < 0;
    const QStringList words = splitTranslation(text);
    require(words.size() <= text.count(u',') + text.count(QChar(0x060C)) + 1,
            "at most one word a segment");
    for (const QString& w : words) {
        require(!w.isEmpty(), "no empty word");
        require(w.size() <= kMaxWordLength || (w.size() == kMaxWordLength + 1 &&
                                               w[0].isHighSurrogate() && w[1].isLowSurrogate()),
                "99 units, or 100 when a pair would have been cut");
        for (QChar c : w)
            require(!isSeparator(c) && !isDropped(c), "no separator or dropped character");
        require(w != u"(" && w != u")" && w != u"()", "no empty remark");
        if (w.size() < kMaxWordLength)
            require(w.front() > u' ' && w.back() > u' ', "an uncut word is trimmed");
        if (storable)
            require(firstUnstorable(w) < 0, "a word of storable text is storable");
    }
    for (const QString& s : translationSegments(text)) {
        require(!s.isEmpty() && s.front() > u' ' && s.back() > u' ', "segments are trimmed");
        for (QChar c : s)
            require(!isSeparator(c), "segments hold no separator");
    }
    return 0;
}
