// The folded key: what the filter, the search and the list order lean on.
#include "dictionary/folding.h"
#include "dictionary/text_integrity.h"
#include "fuzz/fuzz_input.h"

#include <QByteArray>

using namespace lexora;
using lexora::fuzz::require;

namespace {
bool isFoldedAway(char16_t c) {
    return c == 0x06A9 || c == 0x06CC || c == 0x067E || c == 0x0686 || c == 0x0698 || c == 0x06AF;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::rawUnits(data, size);
    const QString key = myzip(text);
    require(key.size() <= 4 * text.size(), "a key is at most four times its source");
    require(myzip(key) == key, "folding a key changes nothing");
    for (QChar c : key)
        require(!isFoldedAway(c.unicode()), "no folded letter is left in a key");
    // Letter by letter: the key of a concatenation is the concatenation of
    // the keys, so prefixes and substrings survive folding.
    const qsizetype cut = text.isEmpty() ? 0 : qsizetype(data[0]) % (text.size() + 1);
    require(myzip(text.left(cut)) + myzip(text.mid(cut)) == key, "folding is letter by letter");
    // Only the six letters change: the rest of the key is the source.
    qsizetype k = 0;
    for (QChar c : text) {
        if (isFoldedAway(c.unicode())) {
            k += (c == QChar(0x06A9) || c == QChar(0x06CC)) ? 1 : 4;
            continue;
        }
        require(k < key.size() && key[k] == c, "other characters pass unchanged");
        ++k;
    }
    require(k == key.size(), "nothing is added");
    for (QChar c : text) {
        const QChar t = typedLetter(c);
        require(typedLetter(t) == t, "a typed letter changes at most once");
        require(myzip(QString(t)) == myzip(QString(c)), "typed and folded forms meet");
    }
    // Code-point order is SQLite's BINARY order: the order of the UTF-8 bytes.
    const QString a = text.left(cut), b = text.mid(cut);
    const int order = compareCodePoints(a, b);
    require((order > 0) - (order < 0) ==
                -[&] {
                    const int o = compareCodePoints(b, a);
                    return (o > 0) - (o < 0);
                }(),
            "the order is antisymmetric");
    const std::uint64_t pa = codePointPrefix(a), pb = codePointPrefix(b);
    require(pa == pb || (pa < pb) == (order < 0), "a differing prefix orders as the texts do");
    if (firstUnstorable(a) < 0 && firstUnstorable(b) < 0) {
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        const int bytes = ua < ub ? -1 : (ub < ua ? 1 : 0);
        require((order > 0) - (order < 0) == bytes, "code-point order is UTF-8 byte order");
    }
    const QString trimmed = trimControls(text);
    require(trimmed.isEmpty() || (trimmed.front() > u' ' && trimmed.back() > u' '),
            "trimming leaves no control or blank at either end");
    return 0;
}
