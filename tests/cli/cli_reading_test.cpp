// lexora-cli reads its look-ups straight from the file; the window reads the
// tables into memory. Both must list, filter and search alike.
#include "dictionary/entry_text.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/utf8.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using lexora::testing::runCliOn;

// The same dictionaries in a file whose texts are stored as UTF-16, where
// SQLite's BINARY order (of UTF-16 units) differs from code-point order. (A file cannot attach
// one of another encoding, so the rows are copied through two connections.)
QString utf16Copy(const QString& source, const QString& folder, const char* encoding) {
    const QString path = folder + u"/utf16-"_s + QString::fromLatin1(encoding) + u".mdb"_s;
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    EXPECT_EQ(sqlite3_open(source.toUtf8().constData(), &from), SQLITE_OK);
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &to), SQLITE_OK);
    const QByteArray pragma = "PRAGMA encoding='" + QByteArray(encoding) + "'";
    EXPECT_EQ(sqlite3_exec(to, pragma.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* schema = nullptr;
    sqlite3_prepare_v2(from,
                       "SELECT sql, name, type FROM sqlite_master WHERE sql NOT NULL "
                       "ORDER BY type DESC",
                       -1, &schema, nullptr);
    while (sqlite3_step(schema) == SQLITE_ROW) {
        const auto column = [&](int i) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(schema, i)));
        };
        EXPECT_EQ(sqlite3_exec(to, column(0).constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        if (column(2) != "table")
            continue;
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(from, ("SELECT * FROM " + column(1)).constData(), -1, &read, nullptr);
        const int n = sqlite3_column_count(read);
        QByteArray insert = "INSERT INTO " + column(1) + " VALUES (?";
        for (int i = 1; i < n; ++i)
            insert += ", ?";
        sqlite3_stmt* write = nullptr;
        sqlite3_prepare_v2(to, (insert + ")").constData(), -1, &write, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
            sqlite3_reset(write);
        }
        sqlite3_finalize(write);
        sqlite3_finalize(read);
    }
    sqlite3_finalize(schema);
    // The folding version the keys were made with goes along with them.
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(from, "PRAGMA user_version", -1, &version, nullptr);
    EXPECT_EQ(sqlite3_step(version), SQLITE_ROW);
    const QByteArray stamp =
        "PRAGMA user_version=" + QByteArray::number(sqlite3_column_int(version, 0));
    sqlite3_finalize(version);
    EXPECT_EQ(sqlite3_exec(to, stamp.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(from);
    sqlite3_close(to);
    return path;
}

QString lines(const QStringList& headwords) {
    QString out;
    for (const QString& h : headwords)
        out += h + u"\t\n"_s;
    return out;
}

// The order is code-point order, SQLite's BINARY order on UTF-8: U+FB50 comes
// before U+1D400, although its UTF-16 code unit is the larger. The window's
// list, lexora-cli and a UTF-16 file all agree on it.
TEST(CliReading, ListsInCodePointOrderWhateverTheFileEncoding) {
    const QString high = u"\U0001D400"_s, presentation = u"\uFB50"_s;
    TempDatabase db({{high + u"\u0628"_s, {}},
                     {presentation, {}},
                     {u"\uFFFD"_s, {}},
                     {high, {}},
                     {u"\u0628"_s, {}},
                     {presentation + high, {}},
                     {u"a"_s, {}},
                     {high, {}}});
    db.exec(u"INSERT INTO ar2fa (vag, zvag, tarjome) VALUES ('null key', NULL, '')"_s);
    const QStringList order = {u"null key"_s,       u"a"_s,      u"\u0628"_s, presentation,
                               presentation + high, u"\uFFFD"_s, high,        high,
                               high + u"\u0628"_s};

    lexora::DictionaryStore store;
    store.open(db.path());
    QStringList window;
    for (int i = 0; i < store.ADOTable2.displayCount(); ++i)
        window << store.ADOTable2.rowAt(i).text(lexora::Column::Vag);
    EXPECT_EQ(window, order);

    QTemporaryDir dir;
    for (const QString& file : {db.path(), utf16Copy(db.path(), dir.path(), "UTF-16le"),
                                utf16Copy(db.path(), dir.path(), "UTF-16be")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(runCliOn(file, {u"list"_s, u"ar2fa"_s}).out, lines(order));
        EXPECT_EQ(runCliOn(file, {u"export"_s, u"ar2fa"_s}).out, lines(order));
        EXPECT_EQ(runCliOn(file, {u"filter"_s, u"ar2fa"_s, high}).out,
                  lines({presentation + high, high, high, high + u"\u0628"_s}));
        EXPECT_EQ(runCliOn(file, {u"search"_s, u"ar2fa"_s, QString()}).status, 1);
        EXPECT_EQ(runCliOn(file, {u"search"_s, u"ar2fa"_s, presentation}).out,
                  lines({presentation}));
        EXPECT_EQ(runCliOn(file, {u"search"_s, u"ar2fa"_s, high}).out, lines({high}));
        EXPECT_EQ(runCliOn(file, {u"search"_s, u"ar2fa"_s, u"\uFFFE"_s}).status, 1);
    }
}

// Fields come from the file as UTF-8 and are escaped without a detour
// through UTF-16; the result is what the detour through the store's decoder
// gives, malformed bytes too.
TEST(CliReading, EscapesFileBytesAsTheTextFormDoes) {
    const QByteArray fields[] = {
        "plain",
        "tab\there\nnew\rline\\back",
        "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8",
        QByteArray("nul\0inside", 10),
        QByteArray("\xEF\xBB\xBF") + "byte-order mark",
        "\xF0\x9F\x98\x80 four bytes",
        "stray \x80 byte",
        "cut \xD9",
        "overlong \xC0\xAF and surrogate \xED\xA0\x80",
        "",
    };
    for (const QByteArray& f : fields) {
        QByteArray out;
        lexora::appendEscapedField(out, f);
        EXPECT_EQ(out, lexora::escapeField(lexora::decodeUtf8(f)).toUtf8()) << f.toStdString();
    }
}

TEST(CliReading, FoldAndWordsPrintOneLinePerResult) {
    using lexora::testing::runCli;
    EXPECT_EQ(runCli({u"fold"_s, u"ک\tگ\r\nپ\\"_s}).out, u"ك\\tكييي\\r\\nبييي\\\\\n"_s);
    const QString words = runCli({u"words"_s, u"قلم\\ دفتر، کتاب\r\nنامه"_s}).out;
    EXPECT_FALSE(words.contains(u'\r'));
    for (const QString& w : words.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_FALSE(w.contains(u'\t')) << w.toStdString();
}

} // namespace
