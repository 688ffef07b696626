// The import pipeline on real files: the streamed TSV reader, the language
// check, --merge, and the DSL and OpenITI readers, each against a database
// file in a temporary folder.
#include "dictionary/import/dsl_source.h"
#include "dictionary/import/entry_source.h"
#include "dictionary/import/openiti_source.h"
#include "dictionary/lexora_error.h"
#include "tests/import/corpus.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_database.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <zlib.h>

using namespace Qt::StringLiterals;
using lexora::Error;
using lexora::testing::TempDatabase;
using namespace lexora::import;

using lexora::testing::errorOf;

namespace {

// Holds the input files of one test in a temporary folder that is removed with the object, so a
// Files has to outlive the last use of the paths it gave out.
class Files {
public:
    // Writes the bytes with no text conversion, so line ends, byte order marks and broken UTF-8
    // reach the reader as the test spelled them. The running number keeps a second file from
    // replacing the first (f1.tsv, then f2.tsv), whose path the test may still hold. The QFile
    // closes on return, so the path can be read at once.
    QString write(const QByteArray& bytes, const QString& suffix = u".tsv"_s) {
        const QString path = dir_.filePath(u"f%1%2"_s.arg(++count_).arg(suffix));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // zlib writes an ordinary gzip stream without the chunk table that dictzip adds, so a .dsl.dz
    // made here has to be read as plain gzip. The number comes from the same counter as in write,
    // which keeps the names of both kinds apart.
    QString gzipped(const QByteArray& bytes, const QString& suffix) {
        const QString path = dir_.filePath(u"f%1%2"_s.arg(++count_).arg(suffix));
        gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
        gzwrite(gz, bytes.constData(), unsigned(bytes.size()));
        // Closing writes out the remaining compressed data and the gzip trailer; before this the
        // file is not whole.
        gzclose(gz);
        return path;
    }
    // Names a file in the folder without creating it, for tests that need an absent file or a
    // target to export to.
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

// Drains the source until next returns false. A reader's error passes through as an exception, and
// the entries read up to then are lost with it. The source stays with the caller, who can still
// ask it for skipped() or done() afterwards.
std::vector<TextEntry> readAll(EntrySource& source) {
    std::vector<TextEntry> out;
    TextEntry e;
    while (source.next(e))
        out.push_back(e);
    return out;
}

// The source is a temporary that lives to the end of the full expression, which is long enough for
// the overload above to drain it.
std::vector<TextEntry> readAll(Format format, const QString& path, SourceOptions options = {}) {
    return readAll(*openSource(format, path, options));
}

// Joins both texts with a bar, for example ك|b, so that a failed comparison prints something
// readable. The line number is dropped; tests that care about it look at the entries themselves.
QStringList pairs(const std::vector<TextEntry>& entries) {
    QStringList out;
    for (const TextEntry& e : entries)
        out << e.headword + u'|' + e.translation;
    return out;
}

// Opens a fresh source for each import, because reading uses a source up. Both option types have a
// force member and they are not the same: the one in sourceOptions lets a first line of column
// names through as an entry, the one in options lets headwords of the other language in.
ImportSummary importFile(const TempDatabase& db, const QString& dict, Format format,
                         const QString& file, const ImportOptions& options = {},
                         const SourceOptions& sourceOptions = {}) {
    auto source = openSource(format, file, sourceOptions);
    return importFrom(db.path(), dict, *source, options);
}

// Ordering by id makes the order of the rows part of what a test compares. The table name becomes
// part of the SQL text, so pass only fixed names.
QStringList rows(const TempDatabase& db, const QString& table) {
    return db.queryRows(u"SELECT vag, tarjome FROM %1 ORDER BY id"_s.arg(table));
}

} // namespace

// ---- TSV --------------------------------------------------------------------

TEST(TsvSource, StreamsWithParseEntriesRulesAcrossBlocks) {
    // Long enough to cross the reader's blocks many times, with a BOM, CRLF
    // and LF ends, escapes, and no line end at the very end.
    QByteArray text = "\xEF\xBB\xBF";
    // arg(i) fills both places marked %1, and the second arg puts the line end into %2: LF for
    // even i, CRLF for odd i. In the file itself the translation holds a backslash and a t, the
    // escape for a tab, and then two backslashes, the escape for one.
    for (int i = 0; i < 30000; ++i)
        text +=
            u"كلمة%1\tترجمة\\t%1\\\\ \u200C%2"_s.arg(i).arg(i % 2 ? u"\r\n"_s : u"\n"_s).toUtf8();
    // The last entry has an empty translation and ends with the file instead of a line end, so the
    // reader must hand it over when the data runs out.
    text += "x\t";
    Files files;
    const auto streamed = readAll(Format::Tsv, files.write(text));
    // parseEntries sees the whole text at once and so has no block borders; its result is the
    // reference for the streamed one.
    const auto whole = parseEntries(text);
    // The loop below indexes both lists by the size of one, so a difference in size has to end the
    // test here.
    ASSERT_EQ(streamed.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(streamed[i].headword, whole[i].headword);
        // Stops at the first wrong translation, since one slip at a block border could otherwise
        // report thousands of entries.
        ASSERT_EQ(streamed[i].translation, whole[i].translation) << i;
        EXPECT_EQ(streamed[i].line, whole[i].line);
    }
}

// A line of column names has the form of a proper entry, so the reader cannot just take it or drop
// it: it refuses and names the --header option. The same file then gives one entry with header set
// and two with force, where the names themselves count as an entry.
TEST(TsvSource, AFirstLineOfColumnNamesIsRefusedUnlessSkippedOrForced) {
    Files files;
    const QString file = files.write("arabic\tpersian_glosses\n\xd9\x83\tb\n");
    const QString why = errorOf([&] { readAll(Format::Tsv, file); });
    EXPECT_TRUE(why.startsWith(file + u", line 1: "_s)) << why.toStdString();
    EXPECT_TRUE(why.contains(u"--header"_s)) << why.toStdString();
    EXPECT_EQ(pairs(readAll(Format::Tsv, file, {.header = true})), QStringList{u"ك|b"_s});
    EXPECT_EQ(readAll(Format::Tsv, file, {.force = true}).size(), 2u);
    // With --header the first line is not read at all, even when it is no entry.
    EXPECT_EQ(
        readAll(Format::Tsv, files.write("one column only\na\\\\\tb\n"), {.header = true}).size(),
        1u);
    // A damaged line names the file and the line.
    const QString bad = files.write("a\\\\\tb\nc\\q\td\n");
    EXPECT_EQ(errorOf([&] { readAll(Format::Tsv, bad); }), bad + u", line 2: unknown escape \\q"_s);
}

// ---- the pipeline -------------------------------------------------------------

TEST(ImportFrom, HeadwordsOfTheOtherLanguageAreRefusedUnlessForced) {
    struct Case {
        const char* dict;
        QStringList headwords;
        bool refused;
    };
    // The letters decide: پ, ک, گ and چ speak for Persian, ك and ة for Arabic, while آب and نان
    // fit both. One Persian word among two Arabic ones does not stop an import into ar2fa, and one
    // of each is a tie that passes for fa2ar. Lisan takes headwords of either language.
    const std::vector<Case> cases = {
        {"ar2fa", {u"پدر"_s, u"کتاب"_s, u"آب"_s}, true},
        {"ar2fa", {u"كتاب"_s, u"مدرسة"_s, u"گچ"_s}, false},
        {"fa2ar", {u"مدرسة"_s, u"آب"_s}, true},
        {"fa2ar", {u"مدرسة"_s, u"آب"_s, u"پدر"_s}, false},
        {"fa2ar", {u"آب"_s, u"نان"_s}, false},
        {"Lisan", {u"پدر"_s, u"کتاب"_s}, false},
    };
    Files files;
    for (const Case& c : cases) {
        QByteArray text;
        for (const QString& h : c.headwords)
            text += (h + u"\tx\n"_s).toUtf8();
        const QString file = files.write(text);
        const QString dict = QString::fromLatin1(c.dict);
        // The one entry goes into ar2fa, whichever dictionary the case imports into, and shows
        // below whether a refused import touched anything.
        TempDatabase db({{u"قلم"_s, u"خودکار"_s}});
        // With replace set, an import that cleared the old entries before checking the language
        // would lose قلم, and the comparison of rows would show it.
        const QString why = errorOf(
            [&] { importFile(db, dict, Format::Tsv, file, {.replace = true, .merge = true}); });
        if (c.refused) {
            EXPECT_TRUE(why.startsWith(file + u": "_s)) << why.toStdString();
            EXPECT_TRUE(why.endsWith(u"; nothing was imported."_s)) << why.toStdString();
            EXPECT_EQ(rows(db, u"ar2fa"_s), QStringList{u"قلم|خودکار"_s}) << c.dict;
            // The very same file goes in once force is set, and without replace or merge each
            // headword is counted as added.
            EXPECT_EQ(importFile(db, dict, Format::Tsv, file, {.force = true}).added,
                      c.headwords.size());
        } else {
            // errorOf gives an empty text when nothing was thrown.
            EXPECT_EQ(why, QString()) << c.dict;
        }
    }
}

TEST(ImportFrom, RealWordListsGoOnlyIntoTheirOwnDictionary) {
    LEXORA_CORPUS_FILE(arFa, "ar_fa_pairs.tsv");
    LEXORA_CORPUS_FILE(faAr, "fa_ar_pairs.tsv");
    TempDatabase db;
    // header = true passes over the first line, so the refusal has to come from the language
    // check, and the words looked for in the message confirm that it does.
    EXPECT_TRUE(errorOf([&] {
                    importFile(db, u"fa2ar"_s, Format::Tsv, arFa, {}, {.header = true});
                }).contains(u"look Arabic"_s));
    EXPECT_TRUE(errorOf([&] {
                    importFile(db, u"ar2fa"_s, Format::Tsv, faAr, {}, {.header = true});
                }).contains(u"look Persian"_s));
    // Both refused imports ran on this one database, and neither may have left a row behind, not
    // even from entries ahead of the point of refusal.
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa"_s), u"0"_s);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"0"_s);

    const ImportSummary s = importFile(db, u"ar2fa"_s, Format::Tsv, arFa, {}, {.header = true});
    // Exact numbers tie the test to this edition of the word list; if the corpus file changes,
    // they and the count of merged entries below change with it.
    EXPECT_EQ(s.added, 8463);
    EXPECT_EQ(s.latinHeadwords, 2); // "I" and "emf"
    // Imported again with --merge, every entry meets itself: nothing grows.
    const QString before = db.queryText(u"SELECT group_concat(tarjome, '|') FROM ar2fa"_s);
    // Translations are joined into one text before and after, so a single word appended to any
    // entry shows up as a difference, which the two counters alone would not reveal.
    const ImportSummary again =
        importFile(db, u"ar2fa"_s, Format::Tsv, arFa, {.merge = true}, {.header = true});
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.merged, 8463);
    EXPECT_EQ(db.queryText(u"SELECT group_concat(tarjome, '|') FROM ar2fa"_s), before);
}

TEST(ImportFrom, MergeAppendsOnlyTheWordsAnEntryLacks) {
    Files files;
    // keheh and kaf fold alike; the same headword twice in the file merges too;
    // a Latin word the splitter would drop is kept whole.
    const QString file = files.write(u"كتاب\tنامه، دفتر\n"
                                     "قلم\tخودکار\n"
                                     "کتاب\tدفتر, book\n"
                                     "قلم\tخامه، خودکار.\n"_s.toUtf8());
    // Writing the reverse entries as well must not change what ar2fa ends up with, so both runs
    // share the same expectations.
    for (const bool sync : {false, true}) {
        TempDatabase db({{u"كتاب"_s, u"نامه"_s}});
        const ImportSummary s =
            importFile(db, u"ar2fa"_s, Format::Tsv, file, {.sync = sync, .merge = true});
        EXPECT_EQ(s.added, 1) << sync;
        EXPECT_EQ(s.merged, 3) << sync;
        EXPECT_EQ(rows(db, u"ar2fa"_s),
                  (QStringList{u"كتاب|نامه , دفتر , book"_s, u"قلم|خودکار , خامه"_s}))
            << sync;
        if (sync) {
            // خامه reached ar2fa only through a merge on the last line, yet it must have its own
            // reverse entry in fa2ar.
            EXPECT_EQ(db.queryText(u"SELECT tarjome FROM fa2ar WHERE vag = 'خامه'"_s), u"قلم"_s);
        }
    }
    // With no old text there is no leading separator, and the comma of the new text takes the
    // spaced form. The line after it checks that a translation with a bracketed note meets itself
    // and is not doubled.
    EXPECT_EQ(mergedTranslation(u""_s, u"a, ب"_s), u"a , ب"_s);
    EXPECT_EQ(mergedTranslation(u"ب (جمع)"_s, u"ب (جمع)"_s), u"ب (جمع)"_s);
}

// The first line is a good entry and the second has a headword of 256 letters, so the import fails
// when it already has something to write. With replace set as well, both the new entry and the
// removal of the old ones must be undone.
TEST(ImportFrom, ARefusedEntryNamesTheFileAndLineAndWritesNothing) {
    Files files;
    const QString file =
        files.write((u"كتاب\tx\n"_s + QString(256, u'\u0628') + u"\ty\n"_s).toUtf8());
    for (const bool sync : {false, true}) {
        TempDatabase db({{u"قلم"_s, u"خودکار"_s}});
        const QString why = errorOf([&] {
            importFile(db, u"ar2fa"_s, Format::Tsv, file, {.replace = true, .sync = sync});
        });
        EXPECT_TRUE(why.startsWith(file + u", line 2: "_s)) << why.toStdString();
        EXPECT_TRUE(why.endsWith(u"; nothing was imported."_s)) << why.toStdString();
        EXPECT_EQ(rows(db, u"ar2fa"_s), QStringList{u"قلم|خودکار"_s});
    }
}

TEST(ImportFrom, CancellingWritesNothing) {
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "w" + QByteArray::number(i) + "\tt\n";
    Files files;
    TempDatabase db;
    // Calls importFrom directly, because importFile has no parameter for the progress callback.
    auto source = openSource(Format::Tsv, files.write(text));
    qint64 last = 0;
    EXPECT_TRUE(errorOf([&] {
                    // The callback returns false once half of the file is done, which asks the
                    // import to stop. Progress counts bytes of the file, so total equals the size
                    // of the text, and done may stand still but not go back.
                    importFrom(db.path(), u"Lisan"_s, *source, {}, [&](const Progress& p) {
                        EXPECT_GE(p.done, last);
                        EXPECT_EQ(p.total, text.size());
                        last = p.done;
                        return p.done < text.size() / 2;
                    });
                }).contains(u"cancelled"_s));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM Lisan"_s), u"0"_s);
}

// ---- DSL --------------------------------------------------------------------

namespace {

// Covers the markup in two cards. The first has two headwords sharing one text, and the part in
// braces does not belong to the second of them. The text lines are indented by tabs, two spaces or
// four spaces, all of which must count as indented.
const QString kDsl = u"#NAME \"آزمون\"\r\n"
                     "#INDEX_LANGUAGE \"Arabic\"\r\n"
                     "#CONTENTS_LANGUAGE \"Persian\"\r\n"
                     "\r\n"
                     "كتاب\r\n"
                     "كتب{ (جمع)}\r\n"
                     "\t[m1][trn]نامه، [b]دفتر[/b][/trn][/m]\r\n"
                     "\t[m2][ex][i]~ خوب[/i][/ex] [c green]سبز[/c] [c]ساده[/c] [p]اسم[/p][/m]\r\n"
                     "  [com]\\[توضیح\\][/com] [ref]قلم[/ref] [lang id=1065]فارسی[/lang] "
                     "[*]اختیاری[/*] ب[']ا['] [s]book.wav[/s]\r\n"
                     "\r\n"
                     "قلم\r\n"
                     "    خودکار {{یادداشت}}\r\n"
                     "    [u]\\~[/u] a\\\\b\r\n"_s;

// Both headwords of the first card get its text, with ~ replaced by the headword itself: كتاب خوب
// in one and كتب خوب in the other. Tags vanish but their contents stay, except the [s] sound
// reference and the comment in double braces. Escaped brackets, tilde and backslash come out as
// plain characters.
const QStringList kDslEntries = {
    u"كتاب|نامه، دفتر\nكتاب خوب سبز ساده اسم\n[توضیح] قلم فارسی اختیاری با"_s,
    u"كتب|نامه، دفتر\nكتب خوب سبز ساده اسم\n[توضیح] قلم فارسی اختیاری با"_s,
    u"قلم|خودکار\n~ a\\b"_s,
};

} // namespace

TEST(DslSource, ReadsCardsInEachEncodingPlainOrCompressed) {
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // The encoder writes no byte order mark by default, so the two bytes FF FE are put in front by
    // hand.
    const QByteArray le = "\xFF\xFE" + utf16.encode(kDsl);
    const QByteArray utf8 = kDsl.toUtf8();
    Files files;
    const QStringList paths = {files.write(le, u".dsl"_s), files.write(utf8, u".dsl"_s),
                               files.write("\xEF\xBB\xBF" + utf8, u".dsl"_s),
                               files.gzipped(le, u".dsl.dz"_s)};
    for (const QString& path : paths) {
        ASSERT_EQ(detectFormat(path), Format::Dsl);
        // Uses the class itself instead of openSource, because the name and the languages from the
        // # lines are asked for after reading.
        DslSource source(path);
        EXPECT_EQ(pairs(readAll(source)), kDslEntries) << path.toStdString();
        EXPECT_EQ(source.name(), u"آزمون"_s);
        EXPECT_EQ(source.indexLanguage(), u"Arabic"_s);
        EXPECT_EQ(source.contentsLanguage(), u"Persian"_s);
        // The sound reference stands in a card with two headwords but counts once, so skipped
        // parts are counted by card and not by resulting entry.
        EXPECT_EQ(source.skipped(), (std::vector<std::pair<QString, qint64>>{
                                        {u"sound and picture references"_s, 1}}));
        // Progress has to arrive at its total for the compressed file too.
        EXPECT_EQ(source.done(), source.total());
    }
}

TEST(DslSource, DamagedInputNamesTheFileAndTheLine) {
    struct Case {
        QByteArray bytes;
        QString says;
    };
    const std::vector<Case> cases = {
        {"\tno headword yet\n", u"line 1: an indented line before any headword"_s},
        {"a\n\tb\nlast\n\n", u"line 3: the headword \u201Clast\u201D has no text"_s},
        {"a\n\tb\n{only unsorted}\n\tc\n", u"line 3: the headword is empty"_s},
        {"a\n\tb\nc\n\t\xC3\x28\n", u"line 4: not valid text"_s},
    };
    Files files;
    for (const Case& c : cases) {
        const QString path = files.write(c.bytes, u".dsl"_s);
        const QString why = errorOf([&] { readAll(Format::Dsl, path); });
        EXPECT_TRUE(why.startsWith(path + u", "_s + c.says)) << why.toStdString();
    }
    // A compressed file cut short.
    QByteArray many;
    // Multiplying by 7919 modulo 100003 scatters the headwords (w0, w7919, w15838 and so on)
    // without repeating one, so the text does not shrink to almost nothing and the cut below falls
    // well inside the compressed data.
    for (int i = 0; i < 20000; ++i)
        many +=
            "w" + QByteArray::number(i * 7919 % 100003) + "\n\tt" + QByteArray::number(i) + "\n";
    const QByteArray packed = lexora::testing::fileBytes(files.gzipped(many, u".dsl.dz"_s));
    // Two thirds of the file still begin as proper gzip, so the damage shows only after many good
    // entries have been read.
    const QByteArray cut = packed.left(packed.size() * 2 / 3);
    const QString path = files.write(cut, u".dsl.dz"_s);
    EXPECT_TRUE(
        errorOf([&] { readAll(Format::Dsl, path); }).contains(u"compressed data is damaged"_s));
    EXPECT_TRUE(errorOf([&] {
                    readAll(Format::Dsl, files.path(u"none.dsl"_s));
                }).startsWith(u"cannot read "_s));
}

TEST(DslExport, ImportReadsBackEveryEntryCodePointForCodePoint) {
    // These hold what DSL itself gives a meaning to: tags, braces, ~, @, #, comments and
    // backslashes, besides outer spaces, tabs, line ends and ZWNJ. One text is empty, and it must
    // come back although the reader refuses a headword that has no text line at all.
    const TempDatabase::Entries hard = {
        {u"كتاب"_s, u"a\tb\nc\\d"_s},
        {u" \u200Cبا "_s, u"[x] {y} ~ @z <<l>> \\ {{c}} ^~"_s},
        {u"مَكْتَب"_s, u"\n\nline\n"_s},
        {u"(x) [y] {z} #1 ~"_s, u""_s},
        {u"#hash"_s, u"  lead and trail \t"_s},
        {u"a\rb"_s, u"\r"_s},
        {u"\tتب"_s, u"\t"_s},
    };
    TempDatabase db({}, {}, hard);
    Files files;
    const QString file = files.path(u"out.dsl"_s);
    exportDsl(db.path(), u"Lisan"_s, file);
    EXPECT_TRUE(lexora::testing::fileBytes(file).startsWith("\xFF\xFE#\0N\0"));
    TempDatabase again;
    EXPECT_EQ(importFile(again, u"Lisan"_s, Format::Dsl, file).added, qint64(hard.size()));
    QStringList want, got = rows(again, u"Lisan"_s);
    for (const auto& e : hard)
        want << e.headword + u'|' + e.translation;
    // Both sides are sorted, so the test asks for the same entries and not for the same order.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);

    // A headword with a line feed cannot be written, since a line holds one headword, while a\rb
    // above must survive. The refused export may not leave a file behind.
    TempDatabase broken({}, {}, {{u"a\nb"_s, u"x"_s}});
    EXPECT_TRUE(errorOf([&] {
                    exportDsl(broken.path(), u"Lisan"_s, files.path(u"no.dsl"_s));
                }).contains(u"on one line"_s));
    EXPECT_FALSE(QFile::exists(files.path(u"no.dsl"_s)));
}

// ---- OpenITI ------------------------------------------------------------------

TEST(OpenItiSource, RootsAndCrossReferencesOfTheLineShape) {
    // The first words show the shape: single letters with spaces between them are a root and are
    // joined, أ ب ه giving أبه, even with the mark ms009 among them. Lines opening with ~~
    // continue the one before. Where no root is spelled out, as in الألف, the first word is the
    // headword and leaves the text.
    Files files;
    const QString path = files.write(u"######OpenITI#\n\n"
                                     "#META# 000.SortField\t:: JK_1\n"
                                     "#META#Header#End#\n\n"
                                     "#\n"
                                     "# | 1 ( باب الهمزة )\n"
                                     "# أ ب ه الأبهة العظمة PageV01P001\n"
                                     "~~والكبر ms002 قال @QB@ آية @QE@\n"
                                     "# آفة في أ و ف\n"
                                     "# إ ms009 ذ ا إذا اسم\n"
                                     "# أحد في و ح د وفي أ ح د\n"
                                     "# الألف حرف هجاء\n"_s.toUtf8(),
                                     u".txt"_s);
    ASSERT_EQ(detectFormat(path), Format::OpenIti);
    OpenItiSource source(path);
    const auto entries = readAll(source);
    EXPECT_EQ(pairs(entries),
              (QStringList{u"أبه|الأبهة العظمة والكبر قال آية"_s, u"آفة|آفة في أوف"_s,
                           u"إذا|إذا اسم"_s, u"أحد|أحد في وحد وفي أحد"_s, u"الألف|حرف هجاء"_s}));
    EXPECT_EQ(entries[1].line, 10);
    // The two are آفة and أحد, which point to other roots; the spaced roots they name are joined
    // as well, so that a reader can look them up.
    EXPECT_EQ(source.crossReferences(), 2);
    EXPECT_EQ(source.skipped(),
              (std::vector<std::pair<QString, qint64>>{{u"chapter headings"_s, 1}}));
}

TEST(OpenItiSource, HeadingsOfTheShamelaShape) {
    Files files;
    // Here the root stands in a heading, أث ث for أثث, and its text follows in paragraphs. The
    // heading with a page number in brackets does not end the entry, so the paragraph after it
    // joins on as a new line.
    const QString path = files.write(u"######OpenITI#\n"
                                     "#META#Header#End#\n"
                                     "# PageV00P000\n"
                                     "### | باب الهمزة\n"
                                     "# PageV01P011\n"
                                     "### | أث ث\n"
                                     "# : (الأثاث) متاع البيت ms001\n"
                                     "~~قال الفراء.\n"
                                     "### | [ص: 14]\n"
                                     "# و (أثث) أيضا.\n"
                                     "# PageV01P011\n"
                                     "# آفة في أوف.\n"
                                     "### | أج ر\n"
                                     "# PageV01P012\n"_s.toUtf8(),
                                     u".openiti"_s);
    OpenItiSource source(path);
    // آفة comes out ahead of أثث although it stands later in the file: it is complete on its own
    // line, while أثث stays open until the next root heading. The root أج ر has no text and is
    // counted as skipped instead.
    EXPECT_EQ(pairs(readAll(source)),
              (QStringList{u"آفة|آفة في أوف"_s,
                           u"أثث|(الأثاث) متاع البيت قال الفراء.\nو (أثث) أيضا."_s}));
    EXPECT_EQ(source.skipped(), (std::vector<std::pair<QString, qint64>>{
                                    {u"chapter headings"_s, 1}, {u"headings without text"_s, 1}}));
    const QString open = files.write("######OpenITI#\n# a b\n", u".openiti"_s);
    EXPECT_EQ(errorOf([&] { readAll(Format::OpenIti, open); }),
              open + u", line 2: the metadata header has no end (#META#Header#End#)"_s);
}

TEST(OpenItiSource, BothCorpusEditionsImportWithNoMarkerLeft) {
    // The lookbehind lets ms followed by a digit count as a marker only where no letter stands
    // before it, so the end of a longer word does not match.
    static const QRegularExpression marker(
        QStringLiteral("PageV|(?<![\\p{L}])ms\\d|@Q[BE]@|#|~~|\\|"));
    for (const char* name :
         {"mukhtar-sihah.JK000107.openiti.txt", "mukhtar-sihah.Shamela0023193.openiti.txt"}) {
        const QString path = lexora::testing::corpusFile(QString::fromLatin1(name));
        if (path.isEmpty())
            GTEST_SKIP() << name << " is absent";
        OpenItiSource reader(path);
        const auto entries = readAll(reader);
        qint64 leftovers = 0;
        for (const TextEntry& e : entries)
            if (marker.match(e.headword).hasMatch() || marker.match(e.translation).hasMatch()) {
                // Reports the first four leftovers with their lines and just counts the rest, so a
                // broken rule does not flood the output; the sum is checked after the loop.
                if (++leftovers < 5)
                    ADD_FAILURE() << name << " line " << e.line << ": "
                                  << (e.headword + u" | "_s + e.translation).toStdString();
            }
        EXPECT_EQ(leftovers, 0) << name;
        std::cout << name << ": " << entries.size() << " entries, " << reader.crossReferences()
                  << " cross-references\n";
        // Lower bounds are enough here: they catch a reader that loses much of a book, and the two
        // editions need not agree on an exact number.
        EXPECT_GT(entries.size(), 3400u) << name;
        EXPECT_GT(reader.crossReferences(), 200) << name;

        // The whole book goes into Sihah in one import.
        TempDatabase db;
        // A second source is needed because the first has been read to its end. The import must
        // then add as many rows as the reader gave entries, none dropped on the way.
        OpenItiSource source(path);
        const ImportSummary s = importFrom(db.path(), u"Sihah"_s, source, {});
        EXPECT_EQ(s.added, qint64(entries.size()));
        // A reader who looks up آفة is led to its root.
        EXPECT_EQ(db.queryText(u"SELECT tarjome FROM Sihah WHERE vag = 'آفة'"_s), u"آفة في أوف"_s);
    }
}
