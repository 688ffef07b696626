/*
 * Tests reading Access files through AccessFile, and checkConverted, which compares converted text
 * with the bytes it came from. The reading tests open real corpus files, collect rows with readAll
 * and pick out single columns to compare with known values. An AccessReadReport passed along tells
 * how many characters could not be converted. Unreadable input and cut text must end in an Error
 * whose message names the cause.
 */
#include "dictionary/import/access_file.h"
#include "dictionary/lexora_error.h"
#include "tests/import/corpus.h"

#include <QTemporaryDir>
#include <cstdlib>

using namespace Qt::StringLiterals;
using lexora::Error;
using lexora::import::AccessFile;
using lexora::import::AccessReadReport;
using lexora::import::checkConverted;

namespace {

// readRows hands over one row at a time through the callback, with the values in the order of the
// columns asked for. Each row is copied into the result, so nothing depends on the vector after
// the callback returns.
std::vector<std::vector<QString>> readAll(AccessFile& f, const QString& table,
                                          const QStringList& columns,
                                          AccessReadReport* report = nullptr) {
    std::vector<std::vector<QString>> rows;
    f.readRows(
        table, columns, [&](const std::vector<QString>& v) { rows.push_back(v); }, report);
    return rows;
}

// Every row must have more than c values; the index is not checked.
std::vector<QString> column(const std::vector<std::vector<QString>>& rows, size_t c) {
    std::vector<QString> out;
    for (const auto& r : rows)
        out.push_back(r[c]);
    return out;
}

// Compares with QString's ==, so letters must match exactly, while a null string and an empty one
// count as equal.
bool contains(const std::vector<QString>& values, const QString& v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

} // namespace

TEST(AccessFile, ReadsAnAccess97FileWithItsRecordedCountsTypesAndNonAsciiNames) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    AccessFile f(nwind);
    EXPECT_EQ(f.version(), 0);
    EXPECT_TRUE(f.tableNames().contains(u"Umsätze"_s));

    AccessReadReport report;
    const auto products =
        readAll(f, u"Products"_s, {u"ProductName"_s, u"Discontinued"_s, u"UnitPrice"_s}, &report);
    // Stops the test on a wrong count, because products[0] below needs at least one row.
    ASSERT_EQ(qint64(products.size()), f.recordedRowCount(u"Products"_s));
    EXPECT_EQ(products.size(), 77u);
    // Every value arrives as text: a yes/no field as 0 or 1, a price with its four decimals.
    EXPECT_EQ(products[0], (std::vector<QString>{u"Chai"_s, u"0"_s, u"18.0000"_s}));
    const auto discontinued = column(products, 1);
    EXPECT_EQ(std::count(discontinued.begin(), discontinued.end(), u"1"_s), 8);

    // Access matches table and column names whatever their case.
    const auto sales = readAll(f, u"umsätze"_s, {u"shipcity"_s, u"ShipRegion"_s}, &report);
    EXPECT_EQ(sales.size(), 830u);
    EXPECT_TRUE(contains(column(sales, 0), u"München"_s));
    EXPECT_TRUE(contains(column(sales, 1), QString())) << "an empty region reads as Null";
    EXPECT_EQ(report.unconvertedChars, 0);
}

TEST(AccessFile, MemoValuesComeThroughWhole) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    AccessFile f(nwind);
    const auto notes = column(readAll(f, u"Employees"_s, {u"Notes"_s}), 0);
    ASSERT_EQ(notes.size(), 9u);
    qsizetype longest = 0;
    for (const QString& n : notes) {
        longest = std::max(longest, n.size());
        // The notes are full sentences, so a value cut off at a page boundary would most likely
        // lose its closing full stop.
        EXPECT_TRUE(n.trimmed().endsWith(u'.')) << n.toStdString();
    }
    // Longer than any text column can be: the memo pages were followed.
    EXPECT_GT(longest, 300);
}

// The expected letters are written as escapes because some look alike: U+0643 and U+06A9 are both
// forms of kaf, and swapping one for the other would hardly be seen in the source. The vowel marks
// must also survive, each in its place.
TEST(AccessFile, ArabicAndPersianComeThroughCodePointForCodePoint) {
    LEXORA_CORPUS_FILE(accdb, "access/arabic-text.accdb");
    AccessFile f(accdb);
    AccessReadReport report;
    const auto rows =
        readAll(f, u"Asset Items"_s, {u"Asset Category"_s, u"Make"_s, u"Model"_s}, &report);
    EXPECT_EQ(qint64(rows.size()), f.recordedRowCount(u"Asset Items"_s));
    // kaf, fatha, teh, fatha, beh, fatha, heh, damma
    EXPECT_TRUE(contains(column(rows, 0), u"\u0643\u064E\u062A\u064E\u0628\u064E\u0647\u064F"_s));
    // Arabic kaf in a Latin-led value
    EXPECT_TRUE(contains(column(rows, 1), u"A\u0643\u062A\u0627\u0628"_s));
    // Farsi yeh, keheh, peh, gaf
    EXPECT_TRUE(contains(column(rows, 2), u"Z\u06CC\u06A9\u067E\u06AF"_s));
    EXPECT_EQ(report.unconvertedChars, 0);
}

TEST(AccessFile, Access97TextIsReadInTheCodePageAskedFor) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    // A setting left in the environment decides nothing and is given back.
    setenv("MDB_JET3_CHARSET", "CP1251", 1);
    {
        // In Windows-1251 the byte for ä, 0xE4, is a Cyrillic letter, so the table name would come
        // out differently if the environment variable had a say.
        AccessFile recorded(nwind);
        EXPECT_TRUE(recorded.tableNames().contains(u"Umsätze"_s));
        // The same byte read as Windows-1256 (Arabic) is noon.
        AccessFile arabic(nwind, 1256);
        EXPECT_TRUE(arabic.tableNames().contains(u"Ums\u0646tze"_s));
    }
    // Checked after both files are closed, so a value changed on opening or on closing would be
    // noticed.
    EXPECT_STREQ(std::getenv("MDB_JET3_CHARSET"), "CP1251");
    // The environment belongs to the whole process; left set, the variable would reach later
    // tests.
    unsetenv("MDB_JET3_CHARSET");
}

TEST(AccessFile, RefusesWhatItCannotReadWithAClearReason) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    QTemporaryDir dir;
    const QString text = dir.filePath(u"words.mdb"_s);
    {
        // The block closes the file, and so writes out its buffer, before AccessFile opens it. The
        // content is plain text, which shows that the .mdb ending alone is not enough.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8\t\xda\xa9\xd8\xaa\xd8\xa7\xd8\xa8\n");
    }
    struct Case {
        const char* name;
        std::function<void()> action;
        QString says;
    };
    // Each action holds both opening and reading, since some of these errors come from the
    // constructor and others from readRows. The braces in AccessFile{text} matter: with
    // parentheses the statement would declare a new variable called text.
    const std::vector<Case> cases = {
        {"missing file", [&] { AccessFile(dir.filePath(u"none.mdb"_s)); }, u"does not exist"_s},
        {"not Access", [&] { AccessFile{text}; }, u"is not an Access database"_s},
        {"unknown table",
         [&] {
             AccessFile f(nwind);
             f.readRows(u"ar2fa"_s, {u"vag"_s}, [](const std::vector<QString>&) {});
         },
         u"has no table \u201Car2fa\u201D (its tables: "_s},
        {"unknown column",
         [&] {
             AccessFile f(nwind);
             f.readRows(u"Products"_s, {u"ProductName"_s, u"tarjome"_s},
                        [](const std::vector<QString>&) {});
         },
         u"has no column \u201Ctarjome\u201D"_s},
        {"unknown code page", [&] { AccessFile(nwind, 99999); }, u"code page 99999 is not known"_s},
        {"binary column",
         [&] {
             AccessFile f(nwind);
             f.readRows(u"Categories"_s, {u"Picture"_s}, [](const std::vector<QString>&) {});
         },
         u"holds binary data"_s},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.says))
                << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(AccessFile, ConvertedTextIsCheckedAgainstItsRawBytes) {
    // libmdb cuts text at its bind size without a word and writes "?" for
    // what it cannot convert; both must show against the raw bytes.
    struct Case {
        const char* name;
        QByteArray raw;
        bool jet3;
        QString converted;
        qsizetype lost; // -1: refused as cut
    };
    // The lengths are given because a zero byte would otherwise end the data. The compressed
    // literals are split after \xfe, or the letters a and b would be read as further hex digits.
    // The expected loss is the number of question marks beyond the real ones: for Jet 3, the bytes
    // E3 ? 9D come out as meem and two question marks, one of them real, so one character is lost.
    const std::vector<Case> cases = {
        {"UCS-2 with a real question mark", QByteArray("a\0?\0\x45\x06", 6), false, u"a?\u0645"_s,
         0},
        {"UCS-2 cut short", QByteArray("a\0b\0c\0", 6), false, u"ab"_s, -1},
        // a surrogate pair, which libmdb's UCS-2 reading turns into two "?"
        {"character outside UCS-2", QByteArray("\x3d\xd8\x00\xde", 4), false, u"??"_s, 2},
        // FF FE, "ab?" one byte each, a zero to switch, then meem in two bytes
        {"compressed",
         QByteArray("\xff\xfe"
                    "ab?"
                    "\0"
                    "\x45\x06",
                    8),
         false, u"ab?\u0645"_s, 0},
        {"compressed cut short",
         QByteArray("\xff\xfe"
                    "abc",
                    5),
         false, u"ab"_s, -1},
        {"Jet 3, one byte a character", QByteArray("\xe3?\x9d"), true, u"\u0645??"_s, 1},
        {"Jet 3 cut short", QByteArray("abcd"), true, u"abc"_s, -1},
    };
    for (const Case& c : cases) {
        try {
            // A cut value has to throw and is then checked in the catch block, where -1 is
            // expected. The fourth argument names the place, and the error message must begin with
            // it.
            EXPECT_EQ(checkConverted(c.converted, c.raw, c.jet3, u"t, row 1, column c"_s), c.lost)
                << c.name;
        } catch (const Error& e) {
            EXPECT_EQ(c.lost, -1) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(
                e.message().startsWith(u"t, row 1, column c: the value came through with "_s))
                << e.message().toStdString();
        }
    }
}
