/*
 * Turns a book marked up in OpenITI form into dictionary entries. next() gathers lines into
 * paragraph_; when the following paragraph starts, endParagraph decides whether the finished one
 * is a chapter, a heading, a cross reference or text. Entries pass through add() into the queue
 * ready_, from which next() hands out one per call. Once a heading has opened an entry,
 * underHeadings_ stays set and paragraphs are collected as that entry's text until endEntry;
 * before that, each paragraph of text is an entry of its own that begins with its headword.
 */
#include "dictionary/import/openiti_source.h"

#include "dictionary/lexora_error.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace lexora::import {

namespace {

// The ranges leave out the tatweel (0640) and the vowel signs from 064B on, so a vowelled word
// does not pass isArabicWord.
bool isArabicLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0621 && u <= 0x063A) || (u >= 0x0641 && u <= 0x064A) ||
           (u >= 0x0671 && u <= 0x06D3);
}

bool isArabicWord(QStringView s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!isArabicLetter(c))
            return false;
    return true;
}

// Spaced root letters ("R1 R2 R3", "R1R2 R3", or none spaced) as one word:
// each piece up to three letters, two to five letters in all; nothing when
// they are not.
QString joinedRoot(const QList<QStringView>& pieces) {
    // "R1R2 R3" has pieces of 2 and 1 letters and gives a root of 3. A single word of four letters
    // fails the limit on pieces, and an empty list fails the limit on the whole.
    QString root;
    for (QStringView p : pieces) {
        if (!isArabicWord(p) || p.size() > 3)
            return {};
        root += p;
    }
    return root.size() >= 2 && root.size() <= 5 ? root : QString();
}

// Punctuation that the editions put around a headword.
QString bareWord(QStringView s) {
    static const QStringView kAround = u"()[]{}\u00AB\u00BB:.,;\u060C\u061B!?\"'-";
    qsizetype a = 0, b = s.size();
    while (a < b && kAround.contains(s[a]))
        ++a;
    while (b > a && kAround.contains(s[b - 1]))
        --b;
    return s.mid(a, b - a).toString();
}

// "WORD في R1 R2 R3", "WORD في R1 R2 R3 وفي S1 S2 S3": the word looked up,
// "في", and one or more roots joined by "وفي". Gives the entry's headword
// and text.
bool crossReference(const QString& paragraph, QString* headword, QString* text) {
    QString p = paragraph;
    while (p.endsWith(u'.'))
        p.chop(1);
    const QList<QStringView> tokens = QStringView(p).split(u' ', Qt::SkipEmptyParts);
    qsizetype at = -1;
    // One to three words may stand before the mark. This limit and the strict root test below tell
    // a cross reference from a sentence that merely uses the word.
    for (qsizetype i = 1; i < tokens.size() && i <= 3; ++i)
        if (tokens[i] == u"\u0641\u064A") {
            at = i;
            break;
        }
    if (at < 0 || at + 1 >= tokens.size())
        return false;
    for (qsizetype i = 0; i < at; ++i)
        if (!isArabicWord(tokens[i]))
            return false;
    QStringList roots;
    QList<QStringView> pieces;
    // Runs one step past the last token so that the last root is closed like the others: with 9
    // tokens and the mark at 1, roots close at 5 and at 9.
    for (qsizetype i = at + 1; i <= tokens.size(); ++i) {
        if (i == tokens.size() || tokens[i] == u"\u0648\u0641\u064A") {
            const QString root = joinedRoot(pieces);
            if (root.isEmpty())
                return false;
            roots << root;
            pieces.clear();
        } else {
            pieces << tokens[i];
        }
    }
    QStringList before;
    for (qsizetype i = 0; i < at; ++i)
        before << tokens[i].toString();
    *headword = before.join(u' ');
    *text = *headword + QStringLiteral(" \u0641\u064A ") +
            roots.join(QStringLiteral(" \u0648\u0641\u064A "));
    return true;
}

bool isChapter(QStringView heading) {
    static const QRegularExpression chapter(
        QStringLiteral("^(\\d+\\s*)?\\(?\\s*(\u0628\u0627\u0628|\u0643\u062A\u0627\u0628|"
                       "\u062D\u0631\u0641)\\s"));
    return chapter.match(heading.toString()).hasMatch();
}

} // namespace

QString withoutOpenItiMarkers(QStringView line) {
    // The look-arounds remove ms12 standing alone but leave it inside a longer word such as
    // items12.
    static const QRegularExpression markers(
        QStringLiteral("PageV\\d+P\\d+|(?<![\\p{L}\\p{N}])(ms|Milestone)\\d+(?![\\p{L}\\p{N}])|"
                       "@QB@|@QE@|</?[A-Za-z][^<>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString s = line.toString();
    // A marker becomes a blank, not nothing, so that the words on its two sides do not run
    // together; the next step reduces runs of blanks to one.
    s.replace(markers, QStringLiteral(" "));
    s.replace(blanks, QStringLiteral(" "));
    return s.trimmed();
}

OpenItiSource::OpenItiSource(const QString& path) : reader_(path) {}

std::vector<std::pair<QString, qint64>> OpenItiSource::skipped() const {
    std::vector<std::pair<QString, qint64>> out;
    if (chapters_ > 0)
        out.emplace_back(QStringLiteral("chapter headings"), chapters_);
    if (empty_ > 0)
        out.emplace_back(QStringLiteral("headings without text"), empty_);
    return out;
}

void OpenItiSource::add(const QString& headword, const QString& text, qint64 line) {
    if (headword.isEmpty() || text.isEmpty()) {
        ++empty_;
        return;
    }
    ready_.push_back(TextEntry{headword, text, line});
}

void OpenItiSource::endEntry() {
    // A heading that no text followed reaches add() with an empty text and is counted there
    // instead of queued.
    if (inEntry_)
        add(headword_, texts_.join(u'\n'), entryLine_);
    inEntry_ = false;
    texts_.clear();
}

void OpenItiSource::endParagraph() {
    if (!inParagraph_)
        return;
    inParagraph_ = false;
    const Paragraph p = std::move(paragraph_);
    paragraph_ = {};
    if (p.text.isEmpty())
        return;
    // "# | N ( باب ... )" and "### | باب ..." head a chapter.
    const bool heading = p.heading || p.text.startsWith(u'|');
    QString body = p.text;
    while (body.startsWith(u'|'))
        body = body.mid(1).trimmed();
    if (heading) {
        // "[ص: N]" marks a page of the printed book, not a heading.
        static const QRegularExpression page(QStringLiteral("^\\[\u0635: ?\\d+\\]$"));
        // Returns before endEntry, so an entry goes on across a page mark.
        if (page.match(body).hasMatch())
            return;
        endEntry();
        // A chapter closes the open entry without starting another. Once underHeadings_ is set,
        // plain text between it and the next heading has no headword and is counted in empty_.
        if (isChapter(body) || !p.heading) {
            ++chapters_;
            return;
        }
        underHeadings_ = true;
        const QString bare = bareWord(body);
        const QString root = joinedRoot(QStringView(bare).split(u' ', Qt::SkipEmptyParts));
        inEntry_ = true;
        headword_ = root.isEmpty() ? bare : root;
        entryLine_ = p.line;
        return;
    }
    QString headword, text;
    if (crossReference(body, &headword, &text)) {
        ++crossReferences_;
        // Under headings the open entry stays open; as it is queued only when it ends, the cross
        // reference comes out before it.
        if (!underHeadings_)
            endEntry();
        add(headword, text, p.line);
        return;
    }
    if (underHeadings_) {
        // The editors set a colon between the heading and its first words.
        if (inEntry_)
            texts_ << (texts_.isEmpty() && body.startsWith(u':') ? body.mid(1).trimmed() : body);
        else
            ++empty_;
        return;
    }
    endEntry();
    const QList<QStringView> tokens = QStringView(body).split(u' ', Qt::SkipEmptyParts);
    qsizetype letters = 0;
    // "R1 R2 R3 text" counts 3 letters, making R1R2R3 the headword and "text" the translation. One
    // single letter is taken as an ordinary first word.
    while (letters < tokens.size() && letters < 5 && tokens[letters].size() == 1 &&
           isArabicLetter(tokens[letters][0]))
        ++letters;
    if (letters >= 2) {
        QString root;
        for (qsizetype i = 0; i < letters; ++i)
            root += tokens[i];
        add(root, body.section(u' ', int(letters), -1, QString::SectionSkipEmpty), p.line);
        return;
    }
    add(bareWord(tokens.first()), body.section(u' ', 1, -1, QString::SectionSkipEmpty), p.line);
}

bool OpenItiSource::next(TextEntry& out) {
    // Stateless, so a character cut off at the end of a line is an error there and is not carried
    // into the next line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (ready_.empty()) {
        QByteArrayView raw;
        if (!reader_.next(raw)) {
            if (inHeader_)
                throw Error(QStringLiteral("%1, line %2: the metadata header has no end "
                                           "(#META#Header#End#)")
                                .arg(reader_.path())
                                .arg(line_));
            // The last paragraph has to join its entry before that entry is closed.
            endParagraph();
            endEntry();
            if (ready_.empty())
                return false;
            break;
        }
        ++line_;
        if (line_ == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (line_ == 1 && raw.startsWith("######OpenITI#")) {
            inHeader_ = true;
            continue;
        }
        if (inHeader_) {
            if (raw.startsWith("#META#Header#End#"))
                inHeader_ = false;
            continue;
        }
        // The decoding happens on the conversion to QString, so hasError can be asked only after
        // this assignment.
        const QString line = utf8.decode(raw);
        if (utf8.hasError())
            throw Error(
                QStringLiteral("%1, line %2: not valid UTF-8").arg(reader_.path()).arg(line_));
        static const QRegularExpression heading(QStringLiteral("^###\\s*\\|+"));
        const QRegularExpressionMatch h = heading.match(line);
        if (h.hasMatch() || line.startsWith(u"# ") || line == u"#") {
            // Ending the previous paragraph may queue entries; the loop then stops with the new
            // paragraph open, and the next call carries on from the members.
            endParagraph();
            inParagraph_ = true;
            paragraph_.heading = h.hasMatch();
            paragraph_.line = line_;
            paragraph_.text =
                withoutOpenItiMarkers(QStringView(line).mid(h.hasMatch() ? h.capturedLength() : 1));
            continue;
        }
        // Other lines of markup ("#META", "##") hold no text of the book.
        if (line.startsWith(u'#'))
            continue;
        // Lines before the first paragraph are dropped, and so are those that held nothing but
        // markers.
        const QString rest =
            withoutOpenItiMarkers(line.startsWith(u"~~") ? QStringView(line).mid(2) : line);
        if (rest.isEmpty() || !inParagraph_)
            continue;
        if (!paragraph_.text.isEmpty())
            paragraph_.text += u' ';
        paragraph_.text += rest;
    }
    out = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

} // namespace lexora::import
