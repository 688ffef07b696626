#include "dictionary/word_splitter.h"

#include "dictionary/folding.h"

namespace lexora {

namespace {

bool isSeparator(char16_t c) {
    return c == u',' || c == 0x060C;
}

bool isDropped(char16_t c) {
    switch (c) {
    case u'.':
    case u':':
    case u'&':
    case u'=':
    case u';':
    case 0x061B: // Arabic semicolon
    case u'"':
    case u'\'':
        return true;
    default:
        return c >= 0x41 && c <= 0x7A;
    }
}

// "(", ")", "()" and a pair of parentheses around one or two blanks: what
// the empty remarks "(&)", "( &)", "(& )" and "( & )" become once the
// ampersand is dropped. Three blanks or more were never such a remark and
// stay a word.
bool isEmptyRemark(QStringView s) {
    return s == u"(" || s == u")" || s == u"()" || s == u"( )" || s == u"(  )";
}

template <typename Segment> void forEachSegment(QStringView text, Segment&& segment) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isSeparator(text[i].unicode())) {
            segment(text.mid(start, i - start));
            start = i + 1;
        }
    }
}

} // namespace

QStringList splitTranslation(QStringView text) {
    QStringList words;
    QString kept;
    forEachSegment(text, [&](QStringView segment) {
        kept.clear();
        for (QChar c : segment)
            if (!isDropped(c.unicode()))
                kept.append(c);
        QString word = trimControls(kept);
        if (word.isEmpty() || isEmptyRemark(word))
            return;
        if (word.size() > kMaxWordLength) {
            qsizetype cut = word.size() - kMaxWordLength;
            // A cut between the halves of a surrogate pair moves before the
            // pair: the word keeps the whole character (100 units) rather
            // than start with half of one, which no file can store.
            if (word[cut].isLowSurrogate() && word[cut - 1].isHighSurrogate())
                --cut;
            word = word.mid(cut);
        }
        words.append(word);
    });
    return words;
}

QStringList translationSegments(QStringView text) {
    QStringList segments;
    forEachSegment(text, [&](QStringView segment) {
        QString s = trimControls(segment);
        if (!s.isEmpty())
            segments.append(s);
    });
    return segments;
}

} // namespace lexora
