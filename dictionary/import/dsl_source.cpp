/*
 * Streams DSL dictionary text into plain headword and text entries, and writes a stored dictionary
 * back out as DSL. Reading is pulled by next(): readLine() cuts lines from text that fillText()
 * decompresses and decodes, handleLine() gathers headwords and body lines, and endCard() turns
 * them into queued entries through plainText(). A card is finished when the next headword or the
 * end of the input shows that its body is complete. Writing goes from the database through
 * dslCard() and escaped(), which must stay in step with plainText() and isBlank() for the text to
 * survive a round trip.
 */
#include "dictionary/import/dsl_source.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/store/schema.h"
#include "dictionary/store/utf8.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <zlib.h>

namespace lexora::import {

namespace {

// Used in three places: the bytes asked of one gzread, half of zlib's own buffer, and the size at
// which the exporter flushes. It is 65536 bytes.
constexpr int kBlock = 1 << 16;

gzFile file(void* gz) {
    return static_cast<gzFile>(gz);
}

// A line feed is not listed because lines are already split when this is asked. Reader and writer
// share this set: a character added here is trimmed on reading and escaped at the ends on writing.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u00A0';
}

// Text built from markup: what escapes produced is kept whole, while blanks
// at either end that came from the markup itself are trimmed.
class Plain {
public:
    // first_ and last_ bound the part to keep, last_ being one past its final character. For
    // markup of a backslash, a space, "a" and a space, the first space is literal and sets first_
    // to 0, "a" moves last_ to 2, and the closing blank is stored but moves nothing, so take()
    // gives " a".
    void add(QChar c, bool literal) {
        if (literal || !isBlank(c)) {
            if (first_ < 0)
                first_ = text_.size();
            last_ = text_.size() + 1;
        }
        text_ += c;
    }
    // Whole strings count as literal, so a headword put in for ~ keeps its own outer blanks.
    void add(const QString& s) {
        for (QChar c : s)
            add(c, true);
    }
    QString take() const {
        return first_ < 0 ? QStringLiteral("") : text_.mid(first_, last_ - first_);
    }

private:
    QString text_;
    qsizetype first_ = -1;
    qsizetype last_ = 0;
};

// The index of the unescaped `close` at or after `from`, or -1.
qsizetype findUnescaped(QStringView s, qsizetype from, QChar close) {
    for (qsizetype j = from; j < s.size(); ++j) {
        // The character after a backslash is skipped, so an escaped closing bracket does not end
        // the tag. A backslash at the very end steps past the size and the loop simply stops.
        if (s[j] == u'\\')
            ++j;
        else if (s[j] == close)
            return j;
    }
    return -1;
}

// A headword line or a body line made plain. In a body, ~ stands for the
// headword and << >> mark a link; in a headword, {...} is a part shown but
// not sorted by, which the entry's headword leaves out.
QString plainText(QStringView s, const QString* headword, qint64* media) {
    // A null `headword` means that the line is itself a headword; otherwise it points at the text
    // that replaces ~. Each branch leaves i on the last character it consumed, since the loop adds
    // one more.
    Plain out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\') {
            // Escapes are resolved before any other test, so an escaped bracket or ~ is ordinary
            // text. A lone backslash at the end of the line stands for itself.
            out.add(i + 1 < s.size() ? s[++i] : c, true);
            continue;
        }
        // This must come before the single-brace test: in the headword "{{a}} b" that test would
        // stop at the first closing brace and leave "} b". A comment with no end on its line is
        // not treated as one.
        if (c == u'{' && i + 1 < s.size() && s[i + 1] == u'{') {
            const qsizetype end = s.indexOf(u"}}", i + 2);
            if (end >= 0) {
                i = end + 1;
                continue;
            }
        }
        if (c == u'{' && !headword) {
            const qsizetype end = findUnescaped(s, i + 1, u'}');
            if (end >= 0) {
                i = end;
                continue;
            }
        }
        if (c == u'[') {
            const qsizetype end = findUnescaped(s, i + 1, u']');
            if (end >= 0) {
                const QStringView tag = s.mid(i + 1, end - i - 1);
                // Without a space indexOf gives -1, and left(-1) is the whole tag; with
                // attributes, just the word before the first space is compared.
                const QStringView name = tag.left(tag.indexOf(u' ')).trimmed();
                // A sound or picture names a file, not words of the text.
                if (name.compare(u"s", Qt::CaseInsensitive) == 0 ||
                    name.compare(u"video", Qt::CaseInsensitive) == 0) {
                    const QString close = QStringLiteral("[/") + name.toString() + u']';
                    const qsizetype stop = s.indexOf(close, end + 1, Qt::CaseInsensitive);
                    // In "[s]a.wav[/s] x" the closing tag starts at 8 and is 4 long, so i becomes
                    // 11 and reading resumes at the blank. With no closing tag the rest of the
                    // line is dropped.
                    i = stop < 0 ? s.size() : stop + close.size() - 1;
                    if (media)
                        ++*media;
                    continue;
                }
                i = end;
                continue;
            }
        }
        if (headword) {
            if (c == u'~') {
                out.add(*headword);
                continue;
            }
            // Just the caret is dropped here; the ~ after it is expanded on the next turn.
            if (c == u'^' && i + 1 < s.size() && s[i + 1] == u'~')
                continue;
            if ((c == u'<' || c == u'>') && i + 1 < s.size() && s[i + 1] == c) {
                ++i;
                continue;
            }
        }
        out.add(c, false);
    }
    return out.take();
}

} // namespace

// Every throw here comes before gz_ holds an open handle, which matters because the destructor
// does not run for an object whose constructor throws.
DslSource::DslSource(const QString& path) : path_(path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("cannot read %1: %2")
                        .arg(path, info.exists() ? QStringLiteral("not a regular file")
                                                 : QStringLiteral("No such file or directory")));
    size_ = info.size();
    gz_ = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!gz_)
        throw Error(QStringLiteral("cannot read %1").arg(path));
    // zlib accepts a new buffer size just before the first read, so this has to stay next to the
    // open.
    gzbuffer(file(gz_), kBlock * 2);
}

DslSource::~DslSource() {
    if (gz_)
        gzclose(file(gz_));
}

// gzoffset counts bytes of the file on disk, not decompressed ones, so the result can be compared
// with total(), which is the file's size.
qint64 DslSource::done() const {
    const qint64 at = gzoffset(file(gz_));
    return at < 0 ? 0 : std::min(at, size_);
}

std::vector<std::pair<QString, qint64>> DslSource::skipped() const {
    if (mediaSkipped_ == 0)
        return {};
    return {{QStringLiteral("sound and picture references"), mediaSkipped_}};
}

void DslSource::fail(qint64 line, const QString& why) const {
    throw Error(QStringLiteral("%1, line %2: %3").arg(path_).arg(line).arg(why));
}

bool DslSource::fillText() {
    if (atEnd_)
        return false;
    QByteArray raw(kBlock, Qt::Uninitialized);
    const int got = gzread(file(gz_), raw.data(), unsigned(raw.size()));
    int code = Z_OK;
    const char* message = gzerror(file(gz_), &code);
    // The error code is checked even when bytes arrived, because gzread can return the data before
    // a truncated end and report the break through gzerror alone.
    if (got < 0 || (code != Z_OK && code != Z_STREAM_END))
        fail(line_ + 1, QStringLiteral("the compressed data is damaged (%1)")
                            .arg(QString::fromUtf8(message ? message : "")));
    raw.resize(got);
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    QByteArrayView bytes(raw);
    if (!started_) {
        started_ = true;
        // The byte-order mark decides; without one, a zero in the second
        // byte is the high half of an ASCII character in UTF-16LE.
        auto encoding = QStringDecoder::Utf8;
        if (bytes.startsWith("\xFF\xFE")) {
            encoding = QStringDecoder::Utf16LE;
            bytes = bytes.sliced(2);
        } else if (bytes.startsWith("\xFE\xFF")) {
            encoding = QStringDecoder::Utf16BE;
            bytes = bytes.sliced(2);
        } else if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes = bytes.sliced(3);
        } else if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) {
            encoding = QStringDecoder::Utf16LE;
        }
        // The decoder lives as long as the source, so a character split between two blocks is
        // completed by the next one. Any byte-order mark has already been cut off above.
        decoder_.emplace(encoding, QStringDecoder::Flag::ConvertInitialBom);
    }
    const qsizetype had = text_.size();
    // decode() does its work when its result is appended, so hasError() has to be asked after this
    // line.
    text_ += decoder_->decode(bytes);
    if (decoder_->hasError()) {
        qsizetype bad = text_.indexOf(QChar(QChar::ReplacementCharacter), had);
        if (bad < 0)
            bad = text_.size();
        fail(line_ + 1 + QStringView(text_).mid(textStart_, bad - textStart_).count(u'\n'),
             QStringLiteral("not valid text in the file's encoding (UTF-8 or UTF-16)"));
    }
    return true;
}

bool DslSource::readLine(QString& line) {
    qsizetype searched = textStart_;
    for (;;) {
        const qsizetype nl = text_.indexOf(u'\n', searched);
        if (nl >= 0) {
            qsizetype stop = nl;
            // The bound keeps the test within the current line, so an empty line does not look at
            // the end of the one before.
            if (stop > textStart_ && text_[stop - 1] == u'\r')
                --stop;
            line = text_.mid(textStart_, stop - textStart_);
            textStart_ = nl + 1;
            ++line_;
            return true;
        }
        // Lines already handed out are dropped once, before more text is fetched, rather than
        // after each line. textStart_ is therefore 0 whenever fillText() runs from here.
        if (textStart_ > 0) {
            text_.remove(0, textStart_);
            textStart_ = 0;
        }
        // The remaining text has no line break, so the next search starts where the new text will
        // be added.
        searched = text_.size();
        if (!fillText()) {
            // Nothing left means the end; otherwise the last line had no line break and is still
            // returned.
            if (text_.size() == textStart_)
                return false;
            line = text_.mid(textStart_);
            if (line.endsWith(u'\r'))
                line.chop(1);
            text_.clear();
            textStart_ = 0;
            ++line_;
            return true;
        }
    }
}

void DslSource::handleLine(const QString& line) {
    if (inHeader_) {
        if (line.startsWith(u'#')) {
            const qsizetype space = line.indexOf(u' ');
            const QString key = line.left(space).toUpper();
            QString value = space < 0 ? QString() : line.mid(space + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            if (key == u"#NAME")
                name_ = value;
            else if (key == u"#INDEX_LANGUAGE")
                indexLanguage_ = value;
            else if (key == u"#CONTENTS_LANGUAGE")
                contentsLanguage_ = value;
            return;
        }
        if (line.trimmed().isEmpty())
            return;
        // The first line that is neither blank nor starts with # ends the header for good and is
        // then handled as card text. Later lines starting with # are headwords.
        inHeader_ = false;
    }
    qsizetype indent = 0;
    while (indent < line.size() && isBlank(line[indent]))
        ++indent;
    // Blank lines part cards; they carry nothing.
    if (indent == line.size())
        return;
    if (indent > 0) {
        if (headwords_.empty())
            fail(line_, QStringLiteral("an indented line before any headword"));
        body_.append(line.mid(indent));
        return;
    }
    // A headword after body lines starts a new card, while headwords in a row with no body between
    // them share the one that follows.
    if (!body_.isEmpty())
        endCard();
    const QString headword = plainText(line, nullptr, nullptr);
    if (headword.isEmpty())
        fail(line_, QStringLiteral("the headword is empty"));
    headwords_.push_back({headword, line_});
}

void DslSource::endCard() {
    // The body is made plain again for each headword, because ~ expands to a different text each
    // time.
    for (const Headword& h : headwords_) {
        QString text;
        for (qsizetype i = 0; i < body_.size(); ++i) {
            if (i > 0)
                text += u'\n';
            // Sounds are counted once per card, not once per headword.
            text +=
                plainText(body_[i], &h.text, &h == &headwords_.front() ? &mediaSkipped_ : nullptr);
        }
        ready_.push_back(TextEntry{h.text, text, h.line});
    }
    headwords_.clear();
    body_.clear();
}

bool DslSource::next(TextEntry& out) {
    while (ready_.empty()) {
        QString line;
        if (!readLine(line)) {
            if (headwords_.empty())
                return false;
            // body_ is never filled without a headword, so this catches headwords left over at the
            // end. After endCard() clears them, a later call drains ready_ and then returns false.
            if (body_.isEmpty())
                fail(headwords_.back().line,
                     QStringLiteral("the headword \u201C%1\u201D has no text")
                         .arg(headwords_.back().text));
            endCard();
            break;
        }
        handleLine(line);
    }
    out = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

// ---- writing -------------------------------------------------------------

namespace {

// The # is reserved here and not in a body: a first headword starting with it would be read as a
// header line, while body lines begin with a tab.
bool reservedInHeadword(QChar c) {
    return QStringView(u"\\[]{}()~@#^<>").contains(c);
}

bool reservedInBody(QChar c) {
    return QStringView(u"\\[]{}~@^<>").contains(c);
}

// Blanks at either end are escaped, or a reader would take them for
// indentation or trim them.
QString escaped(QStringView s, bool (*reserved)(QChar)) {
    // For a string of blanks alone, first reaches the end and each character is escaped. " a~" has
    // first at 1 and becomes a backslash, the space, "a", a backslash and "~".
    qsizetype first = 0, last = s.size();
    while (first < last && isBlank(s[first]))
        ++first;
    while (last > first && isBlank(s[last - 1]))
        --last;
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i < first || i >= last || reserved(s[i]))
            out += u'\\';
        out += s[i];
    }
    return out;
}

QString languageOf(const QString& table, bool index) {
    if (table == u"ar2fa")
        return index ? QStringLiteral("Arabic") : QStringLiteral("Persian");
    if (table == u"fa2ar")
        return index ? QStringLiteral("Persian") : QStringLiteral("Arabic");
    return QStringLiteral("Arabic");
}

} // namespace

QString dslCard(const QString& headword, const QString& translation) {
    if (headword.isEmpty() || headword.contains(u'\n'))
        throw Error(QStringLiteral("the headword \u201C%1\u201D cannot be written as DSL, which "
                                   "holds a headword on one line")
                        .arg(headword));
    QString out = escaped(headword, reservedInHeadword) + QStringLiteral("\r\n");
    // "a", an empty line and "b" give three body lines, the middle one holding just the empty
    // comment. An empty translation still gives one line, which the reader needs, as it rejects a
    // headword without a body.
    for (QStringView line : QStringView(translation).split(u'\n')) {
        // An empty line is a comment, so that it is not taken for the end
        // of the card.
        out += u'\t';
        out += line.isEmpty() ? QStringLiteral("{{}}") : escaped(line, reservedInBody);
        out += QStringLiteral("\r\n");
    }
    return out;
}

void exportDsl(const QString& databasePath, const QString& dictionary, const QString& fileName) {
    const QString table = checkedDictionary(dictionary);
    Database db;
    schema::open(db, databasePath);
    EntryReader reader(db, table);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
    // The encoder writes no byte-order mark by default, so its two bytes are put in by hand, once,
    // ahead of the header lines.
    QByteArray buffer("\xFF\xFE", 2);
    buffer += utf16.encode(QStringLiteral("#NAME \"%1\"\r\n#INDEX_LANGUAGE \"%2\"\r\n"
                                          "#CONTENTS_LANGUAGE \"%3\"\r\n\r\n")
                               .arg(table, languageOf(table, true), languageOf(table, false)));
    // The database is read before the file is begun, so a dictionary that
    // cannot be read leaves no trace.
    std::unique_ptr<AtomicFile> out;
    reader.forEach([&](QByteArrayView vag, QByteArrayView tarjome) {
        buffer += utf16.encode(dslCard(decodeUtf8(vag), decodeUtf8(tarjome)));
        if (buffer.size() >= kBlock) {
            if (!out)
                out = std::make_unique<AtomicFile>(fileName);
            out->write(buffer);
            buffer.clear();
        }
    });
    // A dictionary whose output never reached kBlock has no file yet, so it is begun here; even an
    // empty one gets its header. An exception before commit() leaves the export uncommitted.
    if (!out)
        out = std::make_unique<AtomicFile>(fileName);
    out->write(buffer);
    out->commit();
}

} // namespace lexora::import
