/*
 * Checks the tab-separated text form of dictionary entries in both directions: bytes are parsed
 * into entries, entries are written into a dictionary table, and a table is written back out as
 * bytes. The import tests work on a temporary database and then read its tables with SQL, so what
 * is judged is what was stored. Refusals are caught by errorOf and judged by their message. The
 * round trips export, parse, import into a second database and export again, and the two exports
 * must be equal byte for byte.
 */
#include "dictionary/folding.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "tests/import/corpus.h"
#include "tests/support/cli_runner.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_database.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <algorithm>

using namespace Qt::StringLiterals;
using lexora::Error;
using lexora::testing::TempDatabase;
using namespace lexora::import;

using lexora::testing::errorOf;

namespace {

// Gathers an export in memory. An error from exportEntries passes straight through, so a caller
// can wrap this in errorOf to read the message.
QByteArray exported(const QString& db, const QString& dict) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    exportEntries(db, dict, buffer);
    return buffer.data();
}

std::vector<TextEntry> entries(std::initializer_list<std::pair<QString, QString>> pairs) {
    std::vector<TextEntry> out;
    qint64 line = 0;
    for (const auto& [h, t] : pairs)
        out.push_back(TextEntry{h, t, ++line});
    return out;
}

} // namespace

TEST(ParseEntries, ReadsTheCliFormInAllItsSpellings) {
    // A byte-order mark, CRLF line ends, escapes, and no line end at the end.
    const auto e = parseEntries("\xEF\xBB\xBF"
                                "a\\tb\tc\\\\d\\n\r\n"
                                "\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8\t\\r\n"
                                "x\t");
    // An assertion rather than an expectation, because the checks below index up to e[2].
    ASSERT_EQ(e.size(), 3u);
    // In the input, backslash and "t" are two characters inside the headword and become a real
    // TAB; the unescaped TAB after "b" is what separates the fields.
    EXPECT_EQ(e[0].headword, u"a\tb"_s);
    EXPECT_EQ(e[0].translation, u"c\\d\n"_s);
    EXPECT_EQ(e[1].headword, u"\u0643\u062A\u0627\u0628"_s);
    EXPECT_EQ(e[1].translation, u"\r"_s);
    // The last line has an empty translation and no line end, and still counts as an entry.
    EXPECT_EQ(e[2].line, 3);
    // Empty input gives no entries; it is not taken for one line without a TAB.
    EXPECT_TRUE(parseEntries("").empty());
}

TEST(ParseEntries, AMalformedLineIsNamedWithItsNumberAndReason) {
    struct Case {
        QByteArray text;
        QString says;
    };
    // Some cases fix which rule wins. An empty line in the middle is refused for having no TAB,
    // not skipped, and it counts in the numbering. A line of just 0xFF has neither a TAB nor valid
    // UTF-8, and the encoding is the reason given.
    const std::vector<Case> cases = {
        {"a\tb\nno tab\n", u"line 2: no TAB between headword and translation"_s},
        {"a\tb\tc\n", u"line 1: more than one TAB"_s},
        {"a\tb\n\nc\td\n", u"line 2: no TAB between headword and translation"_s},
        {"a\tb\r\nc\\q\td\r\n", u"line 2: unknown escape \\q"_s},
        {"a\tb\\", u"line 1: a backslash ends the field"_s},
        {"a\tb\nc\t\xff\xfe\n", u"line 2: not valid UTF-8"_s},
        {"a\tb\n\xff\tc\n", u"line 2: not valid UTF-8"_s},
        {"\xff\n", u"line 1: not valid UTF-8"_s},
        {"a\\x\tb\n", u"line 1: unknown escape \\x"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { parseEntries(c.text); }), c.says) << c.text.toStdString();
}

// Three columns mean two TABs on a line. The list is refused for that, so its third column never
// ends up as part of a translation.
TEST(ParseEntries, AWordListOfThreeColumnsIsRefusedAtItsFirstLine) {
    LEXORA_CORPUS_FILE(concepts, "ar_fa_concepts.tsv");
    EXPECT_EQ(errorOf([&] { parseEntries(lexora::testing::fileBytes(concepts)); }),
              u"line 1: more than one TAB"_s);
}

TEST(ImportEntries, AddsWithKeysFoldedAsAPostFoldsThemOrReplaces) {
    TempDatabase db({{u"قلم"_s, u"خودکار"_s}});
    // keheh and Farsi yeh fold to kaf and yeh; the blanks around are not part of the key
    const QString headword = u" \u06A9\u062A\u06CC "_s;
    // Letters of a Persian keyboard: forced past the language check.
    EXPECT_EQ(importEntries(db.path(), u"ar2fa"_s, entries({{headword, u"x"_s}}), {.force = true}),
              1);
    // The headword is stored with its blanks, while the key beside it is made from the trimmed
    // text.
    EXPECT_EQ(db.queryRows(u"SELECT vag, zvag FROM ar2fa ORDER BY id"_s),
              (QStringList{u"قلم|قلم"_s,
                           headword + u'|' + lexora::myzip(lexora::trimControls(headword))}));
    // The check above computes the key with the project's own functions, so this one spells it
    // out: U+06A9 becomes U+0643, U+062A stays, and U+06CC becomes U+064A.
    EXPECT_EQ(db.queryText(u"SELECT zvag FROM ar2fa WHERE tarjome = 'x'"_s),
              u"\u0643\u062A\u064A"_s);

    // Both rows present so far must go, the seeded one and the one just imported.
    importEntries(db.path(), u"ar2fa"_s, entries({{u"a"_s, u"b"_s}}), {.replace = true});
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM ar2fa"_s), QStringList{u"a|b"_s});
    // Other dictionaries are left alone by --replace.
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"0"_s);
}

TEST(ImportEntries, ARefusedEntryWritesNothingAndNamesItsLine) {
    TempDatabase db({{u"قلم"_s, u"خودکار"_s}}, {{u"نامه"_s, u"رسالة"_s}});
    // One letter more than the 255 that the message has to mention.
    const QString tooLong(256, u'\u0628');
    // Run both ways because synchronising also writes to fa2ar, so there is a second table to
    // undo.
    for (const bool sync : {false, true}) {
        const QString why = errorOf([&] {
            importEntries(db.path(), u"ar2fa"_s,
                          entries({{u"كتاب"_s, u"کتاب، نامه"_s}, {tooLong, u"x"_s}}),
                          {.replace = true, .sync = sync});
        });
        EXPECT_TRUE(why.startsWith(u"line 2: "_s)) << why.toStdString();
        EXPECT_TRUE(why.contains(u"255"_s)) << why.toStdString();
        EXPECT_TRUE(why.endsWith(u"; nothing was imported."_s)) << why.toStdString();
        // Neither the emptying, nor line 1, nor what its synchronisation wrote stayed.
        EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM ar2fa"_s), QStringList{u"قلم|خودکار"_s});
        EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar"_s), QStringList{u"نامه|رسالة"_s});
    }
}

TEST(ImportEntries, SyncPostsEachEntryAsTheWindowDoes) {
    TempDatabase db({}, {{u"نامه"_s, u"رسالة"_s}});
    importEntries(db.path(), u"ar2fa"_s,
                  entries({{u"كتاب"_s, u"کتاب، نامه"_s}, {u"دفتر"_s, u"دفتر"_s}}), {.sync = true});
    // The translation of the first entry is split at its Arabic comma. One part already is a
    // headword in fa2ar, so that row is extended after " , "; the other part becomes a new row.
    // The seeded row has the lowest id and comes first.
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar ORDER BY id"_s),
              (QStringList{u"نامه|رسالة , كتاب"_s, u"کتاب|كتاب"_s, u"دفتر|دفتر"_s}));
    // The synchronisation marks the posted entries as it does after a post.
    EXPECT_EQ(db.queryRows(u"SELECT flaq, cat FROM ar2fa"_s), (QStringList{u"1|1"_s, u"1|1"_s}));

    // Lisan has no dictionary to synchronise with, so asking for sync is itself an error and the
    // entry is not added without it.
    EXPECT_TRUE(
        errorOf([&] {
            importEntries(db.path(), u"Lisan"_s, entries({{u"a"_s, u"b"_s}}), {.sync = true});
        }).contains(u"no opposite dictionary"_s));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM Lisan"_s), u"0"_s);
}

TEST(ImportEntries, RealWordListsSurviveExportAndImportCodePointForCodePoint) {
    for (const char* name : {"ar_fa_pairs.tsv", "fa_ar_pairs.tsv"}) {
        const QString source = lexora::testing::corpusFile(QString::fromLatin1(name));
        // The skip returns from the test body, so an absent list also ends the loop.
        if (source.isEmpty())
            GTEST_SKIP() << name << " is absent";
        const QByteArray text = lexora::testing::fileBytes(source);
        // Each list into the dictionary of its headwords' language.
        const QString dict = name[0] == 'a' ? u"ar2fa"_s : u"fa2ar"_s;
        // The second import needs a database of its own: both exports must come from the same
        // entries and nothing else.
        TempDatabase first, second;
        const auto parsed = parseEntries(text);
        EXPECT_EQ(importEntries(first.path(), dict, parsed, {}), qint64(parsed.size()));
        const QByteArray once = exported(first.path(), dict);
        importEntries(second.path(), dict, parseEntries(once), {});
        EXPECT_EQ(exported(second.path(), dict), once) << name;

        // The same lines as the source, in list order rather than file order:
        // diacritics and zero-width non-joiners untouched.
        QList<QByteArray> in = text.split('\n'), out = once.split('\n');
        // A text that ends with a line end splits into one empty last piece. Empty pieces are
        // removed from both sides so that they cannot cause a difference.
        in.removeAll(QByteArray());
        out.removeAll(QByteArray());
        std::sort(in.begin(), in.end());
        std::sort(out.begin(), out.end());
        EXPECT_EQ(in, out) << name;
        // Makes sure the list holds zero-width non-joiners at all; without any, the comparison
        // above would say nothing about them.
        EXPECT_GT(once.count("\u200C"), 0) << name;
    }
}

TEST(ExportEntries, AFileIsWrittenWholeOrNotAtAll) {
    TempDatabase db({{u"كتاب"_s, u"a\tb"_s}});
    QTemporaryDir dir;
    const QString file = dir.filePath(u"out.txt"_s);
    exportEntries(db.path(), u"ar2fa"_s, file);
    // The first TAB is the separator; the one inside the translation is written as backslash and
    // "t", so the line still has exactly one real TAB.
    EXPECT_EQ(lexora::testing::fileBytes(file), u"كتاب\ta\\tb\n"_s.toUtf8());

    // The directory no/such was never created in the temporary directory, so the output file
    // cannot be opened.
    const QString why =
        errorOf([&] { exportEntries(db.path(), u"ar2fa"_s, dir.filePath(u"no/such/out.txt"_s)); });
    EXPECT_TRUE(why.startsWith(u"Cannot write "_s)) << why.toStdString();
    EXPECT_TRUE(
        errorOf([&] { exported(db.path(), u"en2fa"_s); }).contains(u"no dictionary named"_s));
}

// A reader drops one byte-order mark at the start of a file; a dictionary
// whose first headword begins with U+FEFF must not lose it on the way back.
TEST(ExportEntries, AFirstHeadwordThatBeginsWithAByteOrderMarkReadsBackWhole) {
    const QString headword = u"\uFEFFكتاب"_s;
    TempDatabase db({{headword, u"\uFEFFx"_s}});
    const QByteArray once = exported(db.path(), u"ar2fa"_s);
    // The first mark belongs to the file and is the one a reader drops; the second is the first
    // character of the headword.
    EXPECT_TRUE(once.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF")) << once.toStdString();
    const auto back = parseEntries(once);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].headword, headword);
    // A mark inside a line is ordinary text and needs no doubling.
    EXPECT_EQ(back[0].translation, u"\uFEFFx"_s);
    TempDatabase again;
    importEntries(again.path(), u"ar2fa"_s, back, {});
    EXPECT_EQ(exported(again.path(), u"ar2fa"_s), once);

    // lexora-cli's own listing is the same text.
    EXPECT_EQ(lexora::testing::runCli({u"--db"_s, db.path(), u"list"_s, u"ar2fa"_s}).out, once);
}
