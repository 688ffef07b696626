// StarDict in and out: the reader on files made here byte by byte (and
// compressed by gzip and dictzip themselves), the writer checked by the
// programs that read StarDict (sdcv, stardict-verify), and round trips
// through both commands.
#include "dictionary/import/entry_source.h"
#include "dictionary/import/stardict_reader.h"
#include "dictionary/import/stardict_writer.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "tests/support/cli_runner.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using lexora::Error;
using lexora::testing::runCliOn;
using lexora::testing::TempDatabase;
using namespace lexora::import;

using lexora::testing::errorOf;

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// Takes the bytes from the highest down, as StarDict stores its numbers: bigEndian(1000, 4) gives
// 00 00 03 E8. The shift binds tighter than the mask, so no brackets are needed. A value too large
// for the given width loses its upper bytes.
QByteArray bigEndian(quint64 v, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(v >> (8 * i) & 0xff);
    return out;
}

// Returns nothing because the ASSERT macros need a void function. A failed one leaves this helper
// but not the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Gives an empty array for a file that cannot be opened, so a missing file shows up as a
// difference in the caller's comparison.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A StarDict dictionary as its files hold it, written here byte by byte.
struct Fixture {
    // Raw bytes and not QString, so that a test can put in invalid UTF-8 and fields with NUL or
    // binary data.
    struct Word {
        QByteArray word;
        QByteArray article;
    };
    QByteArray version = "3.0.0";
    // The field types that hold for every article. When this is empty the line is left out of the
    // .ifo, and each field of an article has to start with its own type letter.
    QByteArray sameTypeSequence = "m";
    // 32 or 64. Only the width of the offset in the .idx follows it; the size after the offset
    // keeps its 4 bytes.
    int offsetBits = 32;
    // Gzip gives the same file name as Dictzip, .dict.dz, but no chunk table inside.
    enum class Dict { Plain, Dictzip, Gzip } dict = Dict::Plain;
    bool idxGz = false;
    bool articlesBackwards = false; // the .dict in the reverse of the .idx's order
    std::vector<Word> words;        // in the .idx's order
    // Each synonym names its word by position in words, counted from 0, while the reader's
    // messages count from 1.
    std::vector<std::pair<QByteArray, quint32>> synonyms;
    // Applied to the .ifo's lines before they are written.
    std::function<void(QByteArray&)> editIfo;
};

// Writes FOLDER/fx.* and returns the .ifo's path.
QString writeFixture(const QString& folder, const Fixture& f) {
    const QString base = folder + u"/fx"_s;
    QByteArray dict;
    // Offset and size of each article, kept by the word's position in the .idx even when the
    // articles are laid down in another order.
    std::vector<std::pair<quint64, quint64>> places(f.words.size());
    std::vector<size_t> order(f.words.size());
    // With four words and articlesBackwards the .dict gets articles 3, 2, 1, 0, so the first word
    // of the .idx has the highest offset.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = f.articlesBackwards ? order.size() - 1 - i : i;
    for (size_t i : order) {
        places[i] = {quint64(dict.size()), quint64(f.words[i].article.size())};
        dict += f.words[i].article;
    }
    QByteArray idx;
    for (size_t i = 0; i < f.words.size(); ++i) {
        // A record is the word, a NUL, the offset and the size. With 32-bit offsets "apple" takes
        // 5 + 1 + 4 + 4 = 14 bytes and the four plain words together take 61.
        idx += f.words[i].word + '\0';
        idx += bigEndian(places[i].first, f.offsetBits / 8);
        idx += bigEndian(places[i].second, 4);
    }
    // Both numbers are taken from the data just built, so an unedited fixture agrees with itself.
    // idxfilesize is the size before any compression, also when the index ends up as .idx.gz.
    QByteArray ifo = "StarDict's dict ifo file\nversion=" + f.version +
                     "\nbookname=Fixture\nwordcount=" + QByteArray::number(qint64(f.words.size())) +
                     "\nidxfilesize=" + QByteArray::number(idx.size()) + "\n";
    if (f.offsetBits == 64)
        ifo += "idxoffsetbits=64\n";
    if (!f.sameTypeSequence.isEmpty())
        ifo += "sametypesequence=" + f.sameTypeSequence + "\n";
    // The .syn and its count in the .ifo are written together or not at all.
    if (!f.synonyms.empty()) {
        ifo += "synwordcount=" + QByteArray::number(qint64(f.synonyms.size())) + "\n";
        QByteArray syn;
        for (const auto& [word, target] : f.synonyms)
            syn += word + '\0' + bigEndian(target, 4);
        writeBytes(base + u".syn"_s, syn);
    }
    // Runs after the last line has been added, so a test can falsify any of them; the .idx and
    // .dict stay correct.
    if (f.editIfo)
        f.editIfo(ifo);
    writeBytes(base + u".ifo"_s, ifo);
    writeBytes(base + u".idx"_s, idx);
    writeBytes(base + u".dict"_s, dict);
    // gzip replaces fx.idx by fx.idx.gz, so just one of the two lies in the folder. With -n it
    // stores no name or time in the header.
    if (f.idxGz) {
        EXPECT_EQ(QProcess::execute(u"gzip"_s, {u"-n"_s, base + u".idx"_s}), 0);
    }
    if (f.dict == Fixture::Dict::Dictzip) {
        EXPECT_EQ(QProcess::execute(u"dictzip"_s, {base + u".dict"_s}), 0);
    } else if (f.dict == Fixture::Dict::Gzip) {
        // gzip names its result fx.dict.gz, so it is renamed to the ending under which the reader
        // looks for a compressed .dict.
        EXPECT_EQ(QProcess::execute(u"gzip"_s, {u"-n"_s, base + u".dict"_s}), 0);
        QFile::rename(base + u".dict.gz"_s, base + u".dict.dz"_s);
    }
    return base + u".ifo"_s;
}

// What one pass over a dictionary gave: the entries in sorted order and the kinds of content left
// out, each with its count.
struct Read {
    Pairs entries; // sorted
    std::vector<std::pair<QString, qint64>> skipped;
};

// Reads a dictionary to its end and checks along the way what holds for any good one. Damage is
// not caught here but thrown on to the caller, which the tests of damaged files rely on.
Read readAll(const QString& ifo) {
    Read r;
    StarDictSource source(ifo);
    TextEntry e;
    qint64 count = 0;
    while (source.next(e)) {
        // A text may be empty but must not be a null QString.
        EXPECT_FALSE(e.headword.isNull() || e.translation.isNull());
        r.entries.emplace_back(e.headword, e.translation);
        ++count;
        // Progress may run ahead of the entries handed out, since entries without text are passed
        // over, but it must not lag behind them, and it has to end exactly at the total.
        EXPECT_GE(source.done(), count);
    }
    EXPECT_EQ(source.done(), source.total());
    std::sort(r.entries.begin(), r.entries.end());
    r.skipped = source.skipped();
    return r;
}

// Takes a copy, so the caller's list keeps its own order.
Pairs sorted(Pairs p) {
    std::sort(p.begin(), p.end());
    return p;
}

// A few words of every kind a reader must give back unchanged.
std::vector<Fixture::Word> plainWords() {
    // Besides ASCII and Arabic script these hold a vowel mark, a line break and a tab inside an
    // article, and one word with two entries, which a reader keyed by word would fold into one.
    return {{"apple", "an apple"},
            {"\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8", "\xda\xa9\xd8\xaa\xd8\xa7\xd8\xa8"}, // كتاب → کتاب
            {"\xd9\x85\xd9\x8e\xd8\xaf", "line one\nline\ttwo"},                      // مَد
            {"\xd9\x85\xd9\x8e\xd8\xaf", "a second entry of the same word"}};
}

// The expected result of reading plainWords, made from the same list so that the two cannot drift
// apart.
Pairs plainPairs() {
    Pairs p;
    for (const Fixture::Word& w : plainWords())
        p.emplace_back(QString::fromUtf8(w.word), QString::fromUtf8(w.article));
    return sorted(p);
}

} // namespace

// ---- reading ------------------------------------------------------------------

TEST(StarDictReader, ReadsEveryLayoutOfTheSameWords) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> shape;
    };
    // Each shape changes only how the files are laid out, never the words, so all the cases share
    // one expected result. The last one joins the layouts, since a reader may manage each alone
    // and still fail on 64-bit offsets into a compressed file.
    const Case cases[] = {
        {"2.4.2, .idx, .dict", [](Fixture& f) { f.version = "2.4.2"; }},
        {"3.0.0, 64-bit offsets", [](Fixture& f) { f.offsetBits = 64; }},
        {".idx.gz", [](Fixture& f) { f.idxGz = true; }},
        {".dict.dz made by dictzip", [](Fixture& f) { f.dict = Fixture::Dict::Dictzip; }},
        {".dict.dz that is plain gzip", [](Fixture& f) { f.dict = Fixture::Dict::Gzip; }},
        {"articles in another order than the words",
         [](Fixture& f) {
             f.articlesBackwards = true;
             f.dict = Fixture::Dict::Dictzip;
         }},
        {"everything at once",
         [](Fixture& f) {
             f.offsetBits = 64;
             f.idxGz = true;
             f.dict = Fixture::Dict::Dictzip;
             f.articlesBackwards = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Fixture f;
        f.words = plainWords();
        c.shape(f);
        const QString ifo = writeFixture(dir.path(), f);
        const Read r = readAll(ifo);
        EXPECT_EQ(r.entries, plainPairs());
        EXPECT_TRUE(r.skipped.empty());
    }
}

TEST(StarDictReader, ADictzipOfManyChunksIsReadByItsChunkTable) {
    // Articles of 30 KB each: most cross a chunk boundary of dictzip's
    // 58315 bytes; the articles lie backwards so reading jumps about.
    QTemporaryDir dir;
    // Forty articles of 30,000 bytes make about 1.2 MB, or some 21 chunks, so a reader that gets
    // an offset in the chunk table wrong cannot give all the texts correctly.
    Fixture f;
    f.dict = Fixture::Dict::Dictzip;
    f.articlesBackwards = true;
    Pairs expected;
    for (int i = 0; i < 40; ++i) {
        QByteArray article;
        for (int j = 0; article.size() < 30000; ++j)
            article += QByteArray::number(i * 7919 + j * 31) + ' ';
        // Starting at 1000 gives every number four digits, so the words from w1000 to w1039
        // already stand in the byte order that an .idx needs.
        const QByteArray word = "w" + QByteArray::number(1000 + i);
        f.words.push_back({word, article});
        expected.emplace_back(QString::fromUtf8(word), QString::fromUtf8(article));
    }
    EXPECT_EQ(readAll(writeFixture(dir.path(), f)).entries, sorted(expected));
}

TEST(StarDictReader, SynonymsBecomeEntriesWithTheirWordsText) {
    QTemporaryDir dir;
    Fixture f;
    f.words = {{"alpha", "first"}, {"beta", "second"}};
    // The last two point to the same entry, beta, and each must become an entry of its own, so two
    // words and three synonyms make five entries.
    f.synonyms = {{"\xd8\xa7\xd9\x84\xd9\x81", 0}, {"b", 1}, {"bb", 1}};
    f.dict = Fixture::Dict::Dictzip;
    const QString ifo = writeFixture(dir.path(), f);
    EXPECT_EQ(readAll(ifo).entries, sorted({{u"alpha"_s, u"first"_s},
                                            {u"beta"_s, u"second"_s},
                                            {u"\u0627\u0644\u0641"_s, u"first"_s},
                                            {u"b"_s, u"second"_s},
                                            {u"bb"_s, u"second"_s}}));
    // Each is named by its own place in the .syn for a message.
    StarDictSource source(ifo);
    // Places run through the .idx first and then through the .syn: with two words, place 2 is the
    // last word and place 3 the first synonym. This source has not been read from, so a place can
    // be named without reading.
    EXPECT_EQ(source.place(3), u"fx.syn, synonym 1"_s);
    EXPECT_EQ(source.place(2), u"fx.idx, entry 2"_s);
}

TEST(StarDictReader, TypesOfTextAreReadMarkupIsMadePlainOthersAreCounted) {
    struct Case {
        const char* name;
        QByteArray sameTypeSequence;
        QByteArray article;
        std::optional<QString> text; // nothing: no entry
        QString skippedKind;
    };
    // Without sametypesequence a field with an upper-case type gives its length first: P, then 00
    // 00 00 03, then the three bytes of data.
    const QByteArray picture = "P" + bigEndian(3, 4) + "\x89PN";
    // A text field ends with a NUL, but when the types come from sametypesequence the last field
    // has neither NUL nor length and runs to the end of the article. So "tm" has one NUL between
    // its texts, and the picture of "mP" carries no size. The literals with _ba or a given length
    // keep the NULs inside them.
    const Case cases[] = {
        {"h: tags, entities, breaks",
         "h",
         "<b>bold</b> &amp; &lt;x&gt;<br>next<br/>line<div>block</div>tail&#1603;&#x645;&nbsp;"
         "<p>para</p><script>skip()</script>&unknown; &zwnj;",
         u"bold & <x>\nnext\nline\nblock\ntail\u0643\u0645\u00A0\npara\n&unknown; \u200C"_s,
         {}},
        {"h: its own line ends stay", "h", "one\ntwo<br>three", u"one\ntwo\nthree"_s, {}},
        {"g: Pango markup", "g", "<span foreground=\"blue\">word</span> <i>x</i>", u"word x"_s, {}},
        {"x: XDXF",
         "x",
         "<k>key</k><tr>trans</tr><def>meaning</def>",
         u"key\ntrans\nmeaning"_s,
         {}},
        {"tm: two texts, one a line each",
         "tm",
         QByteArray("f\xc9\x99\0meaning", 11),
         u"f\u0259\nmeaning"_s,
         {}},
        {"no sametypesequence: a type a field",
         "",
         "m"
         "plain\0"_ba +
             "h<i>marked</i>\0"_ba,
         u"plain\nmarked"_s,
         {}},
        {"a picture beside the text is left out", "", picture + "mwords\0"_ba, u"words"_s,
         u"picture fields (P)"_s},
        {"a sound alone leaves no entry", "", "W" + bigEndian(2, 4) + "ab", std::nullopt,
         u"sound fields (W)"_s},
        {"sametypesequence ending in a picture", "mP", "caption\0"_ba + "\x89PNG", u"caption"_s,
         u"picture fields (P)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Fixture f;
        f.sameTypeSequence = c.sameTypeSequence;
        // The second word is a sound neighbour. Its article must fit the types of the case as
        // well, or the reader would refuse the dictionary for zz and not show what it does with
        // the word under test.
        f.words = {{"word", c.article}, {"zz", c.sameTypeSequence.isEmpty() ? "mend\0"_ba : "end"}};
        if (c.sameTypeSequence == "tm" || c.sameTypeSequence == "mP")
            f.words[1].article = c.sameTypeSequence == "tm" ? "t\0e"_ba : "e\0P"_ba;
        const Read r = readAll(writeFixture(dir.path(), f));
        // Looks for the word first, so that an entry expected to be missing, as for a sound alone,
        // fails in its own right instead of slipping past the loop below.
        const bool found = std::any_of(r.entries.begin(), r.entries.end(),
                                       [](const auto& e) { return e.first == u"word"_s; });
        EXPECT_EQ(found, c.text.has_value());
        for (const auto& [word, text] : r.entries) {
            if (word == u"word"_s && c.text) {
                EXPECT_EQ(text, *c.text);
            }
        }
        if (!c.skippedKind.isEmpty()) {
            ASSERT_FALSE(r.skipped.empty());
            // The kind of field left out stands first in the list and the entries without text
            // last; a lone sound produces both.
            EXPECT_EQ(r.skipped.front().first, c.skippedKind);
        }
        if (!c.text) {
            EXPECT_EQ(r.skipped.back(), std::make_pair(u"entries with no text"_s, qint64(1)));
        }
    }
}

TEST(StarDictReader, ADamagedDictionaryIsRefusedNamingTheFileAndThePlace) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> shape;
        // Gets the path without an ending, so a case can pick the file it spoils. It runs on
        // finished files, while shape changes what is written in the first place.
        std::function<void(const QString& base)> damage; // after writing
        QStringList expected;                            // parts of the message
    };
    // Takes bytes off the end of a file and writes it back.
    const auto cut = [](const QString& path, int bytes) {
        QByteArray b = readBytes(path);
        b.chop(bytes);
        writeBytes(path, b);
    };
    // The .ifo made to agree with a .idx cut short.
    const auto setIdxFileSize = [](const QString& base) {
        // Puts the real size of the .idx after "idxfilesize=", which is 12 characters long.
        // Without this the reader would stop at the size that does not match and the damage inside
        // the .idx would go untested.
        QByteArray ifo = readBytes(base + u".ifo"_s);
        const qsizetype at = ifo.indexOf("idxfilesize=") + 12;
        ifo = ifo.left(at) + QByteArray::number(QFileInfo(base + u".idx"_s).size()) +
              ifo.mid(ifo.indexOf('\n', at));
        writeBytes(base + u".ifo"_s, ifo);
    };
    const auto none = [](Fixture&) {};
    const auto noDamage = [](const QString&) {};
    const Case cases[] = {
        {"a .idx cut inside an offset",
         none,
         [&](const QString& base) {
             // The last record ends with 8 bytes of offset and size. Taking 3 away leaves the 5
             // that the message speaks of.
             cut(base + u".idx"_s, 3);
             setIdxFileSize(base);
         },
         {u"fx.idx, entry 4: cut short after its word (5 of the 8 bytes"_s}},
        {"a .idx whose last word has no NUL",
         none,
         [&](const QString& base) {
             // Takes the 8 bytes of numbers and the NUL as well, so the .idx ends right after the
             // last letter of its last word.
             cut(base + u".idx"_s, 9);
             setIdxFileSize(base);
         },
         {u"fx.idx, entry 4: the word is not ended by a NUL"_s}},
        {"idxfilesize that is not the file's",
         [](Fixture& f) {
             // Puts a 1 in front of the digits, so 61 turns into 161.
             f.editIfo = [](QByteArray& ifo) { ifo.replace("idxfilesize=", "idxfilesize=1"); };
         },
         noDamage,
         {u"fx.idx"_s, u"idxfilesize="_s}},
        {"wordcount that is not the .idx's",
         [](Fixture& f) {
             f.editIfo = [](QByteArray& ifo) { ifo.replace("wordcount=4", "wordcount=5"); };
         },
         noDamage,
         {u"fx.idx: holds 4 entries where the .ifo gives wordcount=5"_s}},
        {"an article past the end of the .dict",
         none,
         [&](const QString& base) { cut(base + u".dict"_s, 2); },
         {u"fx.idx, entry 4"_s, u"runs past the end of fx.dict"_s}},
        {"an article past the end of a .dict.dz",
         [](Fixture& f) { f.dict = Fixture::Dict::Dictzip; },
         [&](const QString& base) {
             // The trailer's size, one byte short: every chunk still inflates.
             QByteArray b = readBytes(base + u".dict.dz"_s);
             // The last four bytes of a gzip file hold the unpacked size, lowest byte first. The
             // articles take 64 bytes and the trailer now says 63, so the last article seems to
             // end one byte too late.
             b[b.size() - 4] = char(b[b.size() - 4] - 1);
             writeBytes(base + u".dict.dz"_s, b);
         },
         {u"fx.idx, entry"_s, u"runs past the end of fx.dict.dz"_s}},
        {"a .dict.dz cut short",
         [](Fixture& f) { f.dict = Fixture::Dict::Dictzip; },
         [&](const QString& base) { cut(base + u".dict.dz"_s, 20); },
         {u"fx.dict.dz: not a valid dictzip file: it is cut short"_s}},
        {"a .dict.dz whose chunk is damaged",
         [](Fixture& f) { f.dict = Fixture::Dict::Dictzip; },
         [&](const QString& base) {
             QByteArray b = readBytes(base + u".dict.dz"_s);
             // The first byte of the deflate data: an invalid block type.
             const int xlen = uchar(b[10]) | uchar(b[11]) << 8;
             // A gzip header has 10 fixed bytes, then two with the length of the extra field,
             // lowest first, then that field with dictzip's chunk table. Flag 8 says that a file
             // name ended by a NUL follows, which has to be stepped over too.
             int at = 12 + xlen;
             if (uchar(b[3]) & 8)
                 at = b.indexOf('\0', at) + 1;
             // The low three bits of the first deflate byte hold the last-block flag and the block
             // type. All ones give type 3, which deflate reserves, so unpacking fails at once.
             b[at] = char(0xff);
             writeBytes(base + u".dict.dz"_s, b);
         },
         {u"fx.dict.dz: chunk 1 of 1 is damaged"_s}},
        {"a .dict.dz that is not gzip",
         none,
         [&](const QString& base) { QFile::rename(base + u".dict"_s, base + u".dict.dz"_s); },
         {u"fx.dict.dz: not a valid dictzip file: it is not gzip"_s}},
        {"a .idx.gz that is not whole",
         [](Fixture& f) { f.idxGz = true; },
         [&](const QString& base) { cut(base + u".idx.gz"_s, 12); },
         {u"fx.idx.gz: not a whole gzip file"_s}},
        {"no .dict",
         none,
         [](const QString& base) { QFile::remove(base + u".dict"_s); },
         {u"fx.dict: missing"_s}},
        {"no .idx",
         none,
         [](const QString& base) { QFile::remove(base + u".idx"_s); },
         {u"fx.idx: missing"_s}},
        {"not an .ifo",
         none,
         [](const QString& base) { writeBytes(base + u".ifo"_s, "[Dictionary]\nname=x\n"); },
         {u"fx.ifo, line 1: not a StarDict .ifo file"_s}},
        {"an unknown version",
         [](Fixture& f) { f.version = "2.4.8"; },
         noDamage,
         {u"fx.ifo: version \u201C2.4.8\u201D is not one this reader knows"_s}},
        {"a synonym naming no entry",
         [](Fixture& f) {
             // Index 9 is the tenth entry, which is why the message names entry 10. The first
             // synonym is good, so the count in the message has to be 2.
             f.synonyms = {{"s", 0}, {"t", 9}};
         },
         noDamage,
         {u"fx.syn, synonym 2: names entry 10 of fx.idx, which holds 4"_s}},
        {"a word not in UTF-8",
         [](Fixture& f) { f.words[0].word = "ap\xffle"; },
         noDamage,
         {u"fx.idx, entry 1: the word is not valid UTF-8"_s}},
        {"a field that runs past its article",
         [](Fixture& f) {
             // With "tm" the first text must end with a NUL. All articles are spoiled alike, so
             // the case does not depend on which one is read first, and the expected text leaves
             // the number open.
             f.sameTypeSequence = "tm";
             for (Fixture::Word& w : f.words)
                 w.article = "no NUL here";
         },
         noDamage,
         {u"fx.dict, article of entry"_s, u"its t field is not ended by a NUL"_s}},
        {"a sized field that runs past its article",
         [](Fixture& f) {
             // Every article is first made valid for a dictionary without sametypesequence, with
             // its type letter and a NUL, and then entry 2 gets a field that claims 1000 bytes
             // where 2 follow.
             f.sameTypeSequence = "";
             for (Fixture::Word& w : f.words)
                 w.article = "m" + w.article + '\0';
             f.words[1].article = "P" + bigEndian(1000, 4) + "xx";
         },
         noDamage,
         {u"fx.dict, article of entry 2"_s, u"P field of 1000 bytes runs past"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Fixture f;
        f.words = plainWords();
        c.shape(f);
        const QString ifo = writeFixture(dir.path(), f);
        c.damage(dir.path() + u"/fx"_s);
        // The message is empty if nothing is thrown, so a dictionary read without complaint fails
        // the checks below.
        const QString message = errorOf([&] { readAll(ifo); });
        for (const QString& part : c.expected)
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
        // Every message names its file by its path.
        EXPECT_TRUE(message.startsWith(dir.path())) << message.toStdString();
    }
}

TEST(StarDictReader, OpenSourceAndDetectFormatKnowStarDict) {
    QTemporaryDir dir;
    Fixture f;
    f.words = plainWords();
    const QString ifo = writeFixture(dir.path(), f);
    ASSERT_EQ(detectFormat(ifo), Format::StarDict);
    // Goes through the common interface and not the class, the way an import does. The count of 4
    // includes both entries of the repeated word.
    std::unique_ptr<EntrySource> source = openSource(Format::StarDict, ifo);
    TextEntry e;
    qint64 n = 0;
    while (source->next(e))
        ++n;
    EXPECT_EQ(n, 4);
}

// ---- writing --------------------------------------------------------------------

TEST(StarDictWriter, OrdersWordsAsReadersSearchThem) {
    // ASCII letters without case first, then bytes; each pair in order.
    const std::pair<QByteArray, QByteArray> ordered[] = {
        {"apple", "Banana"}, {"Apple", "apple"},    {"APPLE", "Apple"}, {"app", "Apple"},
        {"_x", "ax"},        {"Zebra", "\xd8\xa7"}, {"a", "ab"},        {"\xd8\xa7", "\xd9\x85"},
        {"Z", "\xc3\xa9"},   {"a9", "a_"},
    };
    // Letters differing only in case fall back to their bytes, so APPLE < Apple < apple, and a
    // shorter word comes before its extension. The pair _x and ax shows that folding goes to lower
    // case: _ is 5F, below a (61) but above A (41). Bytes above 7F count as unsigned, so Arabic
    // follows Zebra.
    for (const auto& [a, b] : ordered) {
        EXPECT_LT(starDictCompare(a, b), 0) << a.toStdString() << " < " << b.toStdString();
        EXPECT_GT(starDictCompare(b, a), 0);
    }
    EXPECT_EQ(starDictCompare("same", "same"), 0);
}

TEST(StarDictWriter, DictzipIsPlainGzipToo) {
    QTemporaryDir dir;
    QByteArray data;
    // The multiplication wraps around in 32 bits and gives digits with little pattern, so the data
    // does not pack down to nearly nothing.
    for (int i = 0; data.size() < 200000; ++i)
        data += QByteArray::number(i * 2654435761u) + (i % 7 ? " " : "\n");
    QFile scratch(dir.filePath(u"scratch"_s));
    ASSERT_TRUE(scratch.open(QIODevice::ReadWrite));
    DictzipWriter writer(scratch);
    // Two writes of unequal size: where one call ends and the next begins must leave no trace in
    // the unpacked data.
    writer.write(QByteArrayView(data).first(1000));
    writer.write(QByteArrayView(data).sliced(1000));
    EXPECT_EQ(writer.size(), quint64(data.size()));
    QByteArray file;
    // The finished file arrives in blocks through the callback, which have to be joined in the
    // order they come.
    writer.finish([&file](const QByteArray& block) { file += block; });
    writeBytes(dir.filePath(u"t.dz"_s), file);
    // gzip checks the CRC and the size in the trailer.
    QProcess gunzip;
    gunzip.start(u"gzip"_s, {u"-dc"_s, dir.filePath(u"t.dz"_s)});
    ASSERT_TRUE(gunzip.waitForFinished(30000));
    EXPECT_EQ(gunzip.exitCode(), 0);
    // A plain truth check, since a failed EXPECT_EQ would print two texts of 200,000 bytes.
    EXPECT_TRUE(gunzip.readAllStandardOutput() == data);
    // Four chunks, listed in the header.
    EXPECT_EQ(file.mid(12, 2), "RA");
    // The chunk table opens with RA at byte 12, then come its length, a version and the chunk
    // length, two bytes each, so the number of chunks lies at bytes 20 and 21, lowest first.
    // 200,000 bytes in chunks of 58315 need 4.
    EXPECT_EQ(uchar(file[20]) | uchar(file[21]) << 8, 4);
}

namespace {

// What sdcv finds for every word, asked in one run: the definitions it
// gives under exactly that word, in any order. Without words on its command
// line sdcv reads them from its standard input, one a line, and answers each
// with one JSON array on a line of its own (after its prompt and the word).
// It puts a line break before a non-empty text of type m: that one is taken
// off here.
QMultiHash<QString, QString> sdcvFinds(const QString& folder, const QStringList& words) {
    // An empty home folder keeps the user's own sdcv settings and dictionaries out of the result.
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    p.setProcessEnvironment(env);
    // -x limits sdcv to the given folder, -e asks for exact matches without similar words, and -j
    // gives the JSON that the loop below reads.
    p.start(u"sdcv"_s, {u"--data-dir"_s, folder, u"-x"_s, u"-e"_s, u"-j"_s, u"--utf8-output"_s,
                        u"--utf8-input"_s});
    p.write((words.join(u'\n') + u'\n').toUtf8());
    // The end of its input is what tells sdcv to finish; without it the wait below would run into
    // its time limit.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(300000));
    const QByteArray out = p.readAllStandardOutput();
    QMultiHash<QString, QString> found;
    for (const QByteArray& line : out.split('\n')) {
        if (!line.startsWith('['))
            continue;
        for (const QJsonValue& v : QJsonDocument::fromJson(line).array()) {
            const QJsonObject o = v.toObject();
            QString definition = o.value(u"definition"_s).toString();
            // Takes off one line break at most, so a text that begins with a break of its own
            // keeps it.
            if (definition.startsWith(u'\n'))
                definition.remove(0, 1);
            found.insert(o.value(u"word"_s).toString(), definition);
        }
    }
    return found;
}

// Whether sdcv finds each headword of `entries` with its text. sdcv shows one
// entry of a headword that several share: its text must be one of theirs.
// Words that sdcv's query syntax would read as a pattern, words that do not
// fit on one line, and words with an empty text (sdcv gives the article it
// read before for an article of no bytes) cannot be asked and are left out
// of `asked`.
void expectSdcvFindsEach(const QString& folder, const Pairs& entries, qint64* asked = nullptr) {
    QMultiHash<QString, QString> expected;
    QSet<QString> unaskable;
    for (const auto& [word, text] : entries) {
        // Decided by word and not by entry: if one of several entries of a headword has an empty
        // text, the headword is not asked at all, since sdcv might show just that one.
        if (word.contains(u'\n') || word.contains(u'\r') || word.contains(u'*') ||
            word.contains(u'?') || word.startsWith(u'/') || word.startsWith(u'|') ||
            word != word.trimmed() || text.isEmpty())
            unaskable.insert(word);
        expected.insert(word, text);
    }
    QStringList words;
    // Each headword is asked once, however many entries share it.
    for (const QString& w : expected.uniqueKeys())
        if (!unaskable.contains(w))
            words << w;
    // Lets a caller make sure that the words left out did not hollow out the check.
    if (asked)
        *asked = qint64(words.size());
    const QMultiHash<QString, QString> found = sdcvFinds(folder, words);
    qint64 wrong = 0;
    for (const QString& w : std::as_const(words)) {
        const QStringList want = expected.values(w), got = found.values(w);
        // Exactly one answer is expected, and it must be among the texts of that headword. The
        // counter goes up only for a wrong answer, because && stops before it otherwise; the first
        // five are described and the rest are just counted.
        if ((got.size() != 1 || !want.contains(got.front())) && ++wrong <= 5)
            ADD_FAILURE() << "sdcv for " << w.toStdString() << ": "
                          << got.join(u" | "_s).left(200).toStdString() << " where "
                          << want.join(u" | "_s).left(200).toStdString();
    }
    EXPECT_EQ(wrong, 0);
}

void expectStarDictVerifyAccepts(const QString& ifo) {
    const QString verify = u"/usr/lib/stardict-tools/stardict-verify"_s;
    // The program is optional: on a machine without it this check is passed over and the test goes
    // on.
    if (!QFileInfo::exists(verify))
        return;
    QProcess p;
    p.start(verify, {ifo});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString()
                               << p.readAllStandardError().toStdString();
}

// A dictionary's entries as `list` prints them, read back.
Pairs listed(const QString& db, const QString& dict) {
    const auto r = runCliOn(db, {u"list"_s, dict});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    Pairs out;
    // The command's output is in the same form that the TSV import reads, so parseEntries undoes
    // its escapes. The order stays as printed, and callers that do not care about it sort the
    // result.
    for (const TextEntry& e : parseEntries(r.out.toUtf8()))
        out.emplace_back(e.headword, e.translation);
    return out;
}

TempDatabase::Entries asEntries(const Pairs& pairs) {
    TempDatabase::Entries out;
    for (const auto& [h, t] : pairs)
        out.push_back({h, t});
    return out;
}

// Texts every step must carry unchanged.
Pairs hardEntries() {
    QString longText;
    // At least 150,000 bytes in UTF-8, so this one article stretches over three or more chunks of
    // dictzip's 58315 bytes.
    for (int i = 0; longText.size() < 150000; ++i)
        longText += u"\u0633\u0637\u0631 %1\n"_s.arg(i);
    // The nine entries hold ZWNJ and other invisible marks, tabs, backslashes, a headword used
    // twice, three headwords that differ only in case, a character outside the 16-bit range and an
    // empty text.
    return {
        {u"\u0645\u06CC\u200C\u0631\u0648\u062F"_s,
         u"\u0646\u06CC\u0645\u200C\u0641\u0627\u0635\u0644\u0647"_s},
        {u"\u0643\u064E\u062A\u064E\u0628\u064E"_s,
         u"\u0646\u0648\u0634\u062A\n\u0633\u0637\u0631\t\u0633\u062A\u0648\u0646"_s},
        {u"\u0643\u062A\u0628"_s,
         u"\u0628\u06CC\u200F\u0646\u0634\u0627\u0646\u0647 \\ \u0628\u06A9\u200C\u0634\u062F"_s},
        {u"\u0643\u062A\u0628"_s,
         u"\u0645\u062F\u062E\u0644 \u062F\u0648\u0645 \u0647\u0645\u0627\u0646 \u0633\u0631\u0648\u0627\u0698\u0647"_s},
        {u"Apple"_s, u"upper"_s},
        {u"apple"_s, u"lower"_s},
        {u"APPLE"_s, u"\U0001F34E"_s},
        {u"\u0637\u0648\u064A\u0644"_s, longText},
        {u"\u062E\u0627\u0644\u064A"_s, u""_s},
    };
}

} // namespace

TEST(StarDictWriter, SdcvAndStarDictVerifyReadAnExportAndImportBringsItBackWhole) {
    const Pairs entries = hardEntries();
    TempDatabase source({}, {}, asEntries(entries));
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_s);
    const auto r = runCliOn(source.path(), {u"export-stardict"_s, u"Lisan"_s, out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"9 entries written"_s)) << r.err.toStdString();
    // The list is complete: no .syn, since the export has no synonyms, and no working file left
    // over.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              QStringList({u"Lisan.dict.dz"_s, u"Lisan.idx"_s, u"Lisan.ifo"_s}));
    const QByteArray ifo = readBytes(out + u"/Lisan.ifo"_s);
    // The line ends are part of what is looked for, so wordcount=9 cannot match a longer number
    // such as 90.
    for (const char* line :
         {"version=3.0.0\n", "bookname=Lisan\n", "wordcount=9\n", "sametypesequence=m\n"})
        EXPECT_TRUE(ifo.contains(line)) << line;
    EXPECT_TRUE(
        ifo.contains("idxfilesize=" + QByteArray::number(QFileInfo(out + u"/Lisan.idx"_s).size())));

    expectSdcvFindsEach(out, entries);
    expectStarDictVerifyAccepts(out + u"/Lisan.ifo"_s);

    // Back in, code point for code point, duplicates and all.
    TempDatabase target;
    const auto in =
        runCliOn(target.path(), {u"import-stardict"_s, u"Lisan"_s, out + u"/Lisan.ifo"_s});
    ASSERT_EQ(in.status, 0) << in.err.toStdString();
    EXPECT_TRUE(in.err.contains(u"Lisan: 9 added"_s)) << in.err.toStdString();
    // Compared unsorted first: the listing of the imported copy must match that of the source in
    // order too. The next line then compares with the entries the test began with, in case both
    // listings are wrong in the same way.
    EXPECT_EQ(listed(target.path(), u"Lisan"_s), listed(source.path(), u"Lisan"_s));
    EXPECT_EQ(sorted(listed(target.path(), u"Lisan"_s)), sorted(entries));
}

TEST(StarDictWriter, EveryDictionaryOfTheSampleDatabaseIsFoundBySdcv) {
    QTemporaryDir dir;
    const QString db = dir.filePath(u"Lexora.mdb"_s);
    // Works on a copy, so the sample database itself stays untouched.
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_SAMPLE_DB), db));
    for (const QString& dict : {u"ar2fa"_s, u"fa2ar"_s, u"Lisan"_s, u"Sihah"_s}) {
        SCOPED_TRACE(dict.toStdString());
        const QString out = dir.filePath(dict);
        const auto r = runCliOn(db, {u"export-stardict"_s, dict, out});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const Pairs entries = listed(db, dict);
        ASSERT_FALSE(entries.empty());
        qint64 asked = 0;
        expectSdcvFindsEach(out, entries, &asked);
        // More than nine tenths of the entries must really have been asked about. Otherwise a
        // dictionary full of words sdcv cannot be asked would pass almost unchecked.
        EXPECT_GT(asked, qint64(entries.size()) * 9 / 10);
        expectStarDictVerifyAccepts(out + u"/"_s + dict + u".ifo"_s);
        const Read back = readAll(out + u"/"_s + dict + u".ifo"_s);
        EXPECT_EQ(back.entries, sorted(entries));
    }
}

TEST(StarDictWriter, AGeneratedDictionaryOfTwentyThousandEntriesIsFoundBySdcv) {
    // Headwords of Arabic and Persian letters, marks, ZWNJ and Latin letters
    // in both cases, some repeated; texts of several lines and tabs.
    const char16_t letters[] = u"\u0627\u0628\u062A\u062B\u062C\u062D\u062E\u062F\u0630\u0631"
                               u"\u0632\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641"
                               u"\u0642\u0643\u0644\u0645\u0646\u0647\u0648\u064A\u067E\u0686"
                               u"\u0698\u06AF\u06A9\u06CC";
    // The array ends with a NUL that is not a letter and must not be drawn.
    const int letterCount = int(std::size(letters)) - 1;
    Pairs entries;
    // A fixed seed gives the same dictionary on every run, so a failure can be repeated.
    quint32 seed = 12345;
    const auto draw = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // Drops the lowest 8 bits, which repeat in short cycles in a generator of this kind, and
        // gives a number from 0 to n - 1.
        return int((seed >> 8) % quint32(n));
    };
    for (int i = 0; i < 20000; ++i) {
        QString word;
        if (i % 10 == 3) {
            // Entries 3 and 13 become Word0 and word0, 23 and 33 Word1 and word1, so each number
            // comes in two spellings that the sort order has to keep apart.
            word = (i % 20 == 3 ? u"Word"_s : u"word"_s) + QString::number(i / 20);
        } else {
            const int length = 2 + draw(6);
            for (int k = 0; k < length; ++k) {
                word += QChar(letters[draw(letterCount)]);
                if (draw(5) == 0)
                    word += QChar(u'\u064E' + draw(5)); // a mark
                // The join stands only between two letters, never at the end of the word.
                if (k + 1 < length && draw(12) == 0)
                    word += QChar(u'\u200C');
            }
        }
        // Every fiftieth entry takes the headword of the one before, so entry 49 shares that of
        // entry 48.
        if (i % 50 == 49)
            word = entries.back().first;
        // The number makes each text unique, so two entries of one headword cannot be mistaken for
        // each other.
        QString text = u"\u0645\u0639\u0646\u0627\u06CC %1"_s.arg(i);
        for (int k = draw(4); k > 0; --k)
            text += u"\n\u0633\u0637\u0631\t%1"_s.arg(draw(1000));
        entries.emplace_back(word, text);
    }
    // Written in one transaction: a row at a time would wait on the disk
    // 20,000 times.
    TempDatabase db;
    EntryBatch batch(db.path(), u"Lisan"_s, false);
    for (const auto& [headword, text] : entries)
        batch.add(headword, text);
    // The export below opens the database by its path, so the rows have to be committed before it
    // runs.
    batch.commit();
    QTemporaryDir dir;
    const auto r = runCliOn(db.path(), {u"export-stardict"_s, u"Lisan"_s, dir.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    qint64 asked = 0;
    expectSdcvFindsEach(dir.path(), entries, &asked);
    EXPECT_GT(asked, 15000); // the headwords drawn more than once count once
    EXPECT_EQ(readAll(dir.filePath(u"Lisan.ifo"_s)).entries, sorted(entries));
}

TEST(StarDictWriter, AFailedExportLeavesThePreviousOneAsItWas) {
    QTemporaryDir dir;
    TempDatabase good({}, {}, asEntries({{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}));
    ASSERT_EQ(runCliOn(good.path(), {u"export-stardict"_s, u"Lisan"_s, dir.path()}).status, 0);
    // The names and contents of a good export are noted here, and at the end of the test they must
    // be the same after the failed ones.
    const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QList<QByteArray> before;
    for (const QString& n : names)
        before << readBytes(dir.filePath(n));

    // A headword StarDict cannot hold stops the export before any file is
    // replaced; a missing dictionary table before any is begun.
    TempDatabase bad({}, {}, asEntries({{u"a"_s, u"1"_s}, {u"x\u0000y"_s, u"2"_s}}));
    // The word field of an .idx ends at the first NUL, so x, NUL, y could not be read back as it
    // is. The entry before it is good, so the export fails with its work partly done.
    const auto r = runCliOn(bad.path(), {u"export-stardict"_s, u"Lisan"_s, dir.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(u"NUL"_s)) << r.err.toStdString();
    bad.exec(u"DROP TABLE Sihah"_s);
    EXPECT_EQ(runCliOn(bad.path(), {u"export-stardict"_s, u"Sihah"_s, dir.path()}).status, 2);
    // StarDict has no form for a dictionary of no entries; a folder made
    // for it goes again.
    const auto empty =
        runCliOn(bad.path(), {u"export-stardict"_s, u"ar2fa"_s, dir.filePath(u"new"_s)});
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(empty.err.contains(u"ar2fa has no entries"_s)) << empty.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"new"_s)));

    // Hidden files and folders are listed too, so a working file left behind by any of the failed
    // exports would be noticed.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              names);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_TRUE(readBytes(dir.filePath(names[i])) == before[i]) << names[i].toStdString();
}

TEST(StarDictImport, ADamagedDictionaryImportsNothingAndSaysWhere) {
    QTemporaryDir dir;
    Fixture f;
    f.words = plainWords();
    const QString ifo = writeFixture(dir.path(), f);
    QByteArray dict = readBytes(dir.filePath(u"fx.dict"_s));
    // One byte less cuts the last article short, while the first three entries are still whole.
    // None of those may stay in the database when the fourth fails.
    dict.chop(1);
    writeBytes(dir.filePath(u"fx.dict"_s), dict);
    TempDatabase db({}, {}, asEntries({{u"kept"_s, u"as it was"_s}}));
    const auto r = runCliOn(db.path(), {u"import-stardict"_s, u"Lisan"_s, ifo});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(u"fx.idx, entry 4"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.trimmed().endsWith(u"nothing was imported."_s)) << r.err.toStdString();
    EXPECT_EQ(listed(db.path(), u"Lisan"_s), Pairs({{u"kept"_s, u"as it was"_s}}));

    // Usage mistakes are told as such.
    EXPECT_EQ(runCliOn(db.path(), {u"import-stardict"_s, u"Lisan"_s}).status, 2);
    EXPECT_EQ(runCliOn(db.path(), {u"import-stardict"_s, u"--bogus"_s, u"Lisan"_s, ifo}).status, 2);
    EXPECT_EQ(runCliOn(db.path(), {u"import-stardict"_s, u"Nope"_s, ifo}).status, 2);
}

TEST(StarDictImport, SkippedFieldsAreCountedInTheSummary) {
    QTemporaryDir dir;
    Fixture f;
    f.sameTypeSequence = "";
    // The first word has a text beside its picture and becomes an entry with the text alone. The
    // second has nothing but a sound, so it adds no entry and is counted under the entries with no
    // text.
    f.words = {{"one", "mtext\0"_ba + "P" + bigEndian(2, 4) + "xy"},
               {"two", "W" + bigEndian(1, 4) + "z"}};
    TempDatabase db;
    const auto r =
        runCliOn(db.path(), {u"import-stardict"_s, u"Lisan"_s, writeFixture(dir.path(), f)});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"Lisan: 1 added"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"1 picture fields (P)"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"1 entries with no text"_s)) << r.err.toStdString();
    EXPECT_EQ(listed(db.path(), u"Lisan"_s), Pairs({{u"one"_s, u"text"_s}}));
}
