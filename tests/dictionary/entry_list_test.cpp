#include "dictionary/entry_list.h"
#include "dictionary/folding.h"
#include "dictionary/like_pattern.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/entry_reader.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

TEST(FilterKey, NeedsTwoCharactersAfterTrimmingAndKeepsTheBlanks) {
    EXPECT_FALSE(entry_list::filterKey(u""_s));
    EXPECT_FALSE(entry_list::filterKey(u" ک "_s));
    EXPECT_EQ(entry_list::filterKey(u"کت"_s), u"كت"_s);
    // The untrimmed text is folded: a trailing blank stays in the key.
    EXPECT_EQ(entry_list::filterKey(u"پا "_s), myzip(u"پا "));
    // The query looks for it anywhere in the key; wildcards typed by the
    // user are not escaped.
    EXPECT_EQ(containingPattern(*entry_list::filterKey(u"a_%"_s)), u"%a_%%"_s);
}

class Lists : public ::testing::Test {
protected:
    Lists()
        : db({{u"كتاب"_s, u""_s},
              {u"كاتب"_s, u""_s},
              {u"مكتب"_s, u""_s},
              {u"كتب"_s, u""_s},
              {u"باب"_s, u""_s},
              {u"ab"_s, u""_s},
              {u"AB cd"_s, u""_s}}) {
        store.open(db.path());
    }
    TempDatabase db;
    DictionaryStore store;
};

TEST_F(Lists, TheFilterKeepsKeysContainingTheFoldedText) {
    // typed with keheh, as the box shows it
    entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa, *entry_list::filterKey(u"کت"_s));
    QStringList heads;
    for (int i = 0; i < store.ADOQuery1.displayCount(); ++i)
        heads << store.ADOQuery1.rowAt(i).text(Column::Vag);
    EXPECT_EQ(heads, (QStringList{u"كتاب"_s, u"كتب"_s, u"مكتب"_s}));
    // ASCII letters match whatever their case
    entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa, *entry_list::filterKey(u"Ab"_s));
    EXPECT_EQ(store.ADOQuery1.rowCount(), 2);
}

TEST_F(Lists, SearchLandsOnTheFirstKeyWithThePrefixAndStaysOtherwise) {
    TableDataset& t = store.ADOTable2;
    EXPECT_TRUE(entry_list::search(t, u"کت"_s));
    EXPECT_EQ(t.text(u"vag"), u"كتاب"_s);
    EXPECT_FALSE(entry_list::search(t, u"زز"_s));
    EXPECT_EQ(t.text(u"vag"), u"كتاب"_s);
    EXPECT_FALSE(entry_list::search(t, u""_s)); // an empty box moves nothing
    EXPECT_EQ(t.text(u"vag"), u"كتاب"_s);

    // While filtered, the search looks only at the filtered rows.
    entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa, u"تب"_s);
    EXPECT_FALSE(entry_list::search(store.ADOQuery1, u"با"_s));
    EXPECT_TRUE(entry_list::search(store.ADOQuery1, u"م"_s));
    EXPECT_EQ(store.ADOQuery1.text(u"vag"), u"مكتب"_s);
}

// A narrowed result may only stand in for a scan while the rows it was
// taken from are unchanged: a row written in between must be found.
TEST_F(Lists, TypingOnAfterAWriteScansAgain) {
    QueryDataset& q = store.ADOQuery1;
    entry_list::runFilter(q, DictionaryKind::ar2fa, *entry_list::filterKey(u"کت"_s));
    entry_list::runFilter(q, DictionaryKind::ar2fa, *entry_list::filterKey(u"کتا"_s));
    EXPECT_TRUE(q.narrowedLastRun());
    EXPECT_EQ(q.rowCount(), 1);

    // باب becomes كتاب2 through the whole table, outside the filtered list.
    TableDataset& ar2fa = store.ADOTable2;
    ASSERT_TRUE(ar2fa.locate(u"vag", u"باب"));
    ar2fa.edit();
    ar2fa.change({.vag = u"كتاب2"_s});
    ar2fa.post();

    entry_list::runFilter(q, DictionaryKind::ar2fa, *entry_list::filterKey(u"کتاب"_s));
    EXPECT_FALSE(q.narrowedLastRun());
    QStringList heads;
    for (int i = 0; i < q.displayCount(); ++i)
        heads << q.rowAt(i).text(Column::Vag);
    EXPECT_EQ(heads, (QStringList{u"كتاب"_s, u"كتاب2"_s}));

    // Another dictionary, or loose matching, is never narrowed from this one.
    entry_list::runFilter(q, DictionaryKind::fa2ar, *entry_list::filterKey(u"کتاب"_s));
    EXPECT_FALSE(q.narrowedLastRun());
    entry_list::runFilter(q, DictionaryKind::ar2fa, *entry_list::filterKey(u"کتاب"_s), true);
    EXPECT_FALSE(q.narrowedLastRun());
    EXPECT_EQ(q.rowCount(), 2);
}

// The filtered list holds exactly the rows, in exactly the order, that the
// filter query's SQL gives, for many patterns over keys with case, blanks,
// marks, wildcard characters and Null among them; and so does lexora-cli's
// filter, which reads the keys from the file instead of memory.
TEST(FilterQuery, KeepsExactlyTheRowsAndOrderOfTheSql) {
    const char16_t alphabet[] = {u'a',      u'A',      u'b',      u' ', u'\u0643',
                                 u'\u064A', u'\u0628', u'\u064E', u'%', u'_'};
    std::mt19937 rng(7);
    auto randomText = [&](int minLen, int maxLen) {
        QString s;
        for (int i = std::uniform_int_distribution<int>(minLen, maxLen)(rng); i > 0; --i)
            s += QChar(alphabet[rng() % std::size(alphabet)]);
        return s;
    };
    TempDatabase::Entries entries;
    for (int i = 0; i < 1500; ++i)
        entries.push_back({randomText(1, 8), QString()});
    TempDatabase db(entries);
    db.exec(u"UPDATE ar2fa SET zvag = NULL WHERE id % 97 = 0"_s);
    DictionaryStore store;
    store.open(db.path());
    // lexora-cli's reader reads files only.
    const bool readerToo = !TempDatabase::onServer();
    Database file;
    file.open(db.path());
    std::optional<EntryReader> reader;
    if (readerToo)
        reader.emplace(file, u"ar2fa"_s);

    // The filter's LIKE is SQLite's: ASCII letters match either case. On a
    // server the same rows are ILIKE's (the other letters have no case here).
    sqlite3* sql = nullptr;
    sqlite3_stmt* st = nullptr;
    if (!TempDatabase::onServer()) {
        ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &sql), SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(sql,
                                     "SELECT vag FROM ar2fa WHERE zvag LIKE ?1 ORDER BY zvag, id",
                                     -1, &st, nullptr),
                  SQLITE_OK);
    }
    auto sqlRows = [&](const QString& pattern) {
        if (TempDatabase::onServer()) {
            QString literal = pattern;
            literal.replace(u"'"_s, u"''"_s);
            return db.queryRows(u"SELECT vag FROM ar2fa WHERE zvag ILIKE '"_s + literal +
                                u"' ORDER BY zvag, id"_s);
        }
        sqlite3_reset(st);
        sqlite3_bind_text16(st, 1, pattern.utf16(), int(pattern.size() * 2), SQLITE_TRANSIENT);
        QStringList rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QString(static_cast<const QChar*>(sqlite3_column_text16(st, 0)),
                            sqlite3_column_bytes16(st, 0) / 2);
        return rows;
    };
    for (int i = 0; i < 300; ++i) {
        // Typed a character at a time: each text after the first extends the
        // one before, and its result narrows the previous one.
        const QString typed = randomText(2, 5);
        bool filtered = false;
        for (qsizetype length = 2; length <= typed.size(); ++length) {
            const std::optional<QString> key = entry_list::filterKey(typed.left(length));
            if (!key) {
                filtered = false;
                continue; // blanks around one letter: the whole list, no query
            }
            const QString pattern = containingPattern(*key);
            const QStringList expected = sqlRows(pattern);
            entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa, *key);
            if (filtered) {
                EXPECT_TRUE(store.ADOQuery1.narrowedLastRun()) << pattern.toStdString();
            }
            filtered = true;
            QStringList got;
            for (int r = 0; r < store.ADOQuery1.displayCount(); ++r)
                got << store.ADOQuery1.rowAt(r).text(Column::Vag);
            ASSERT_EQ(got, expected) << "pattern " << pattern.toStdString();
            if (!readerToo)
                continue;
            QStringList read;
            reader->forEachMatch(LikePattern(pattern), [&](QByteArrayView vag, QByteArrayView) {
                read << QString::fromUtf8(vag);
            });
            ASSERT_EQ(read, expected) << "read from the file, pattern " << pattern.toStdString();
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(sql);
}

// What one reader prints comes from one state of the file: a program that
// deletes and changes entries while the reader is half-way through them
// neither drops them from its answer nor mixes in their new texts.
TEST(FilterQuery, ReadsOneStateOfTheFileWhileAnotherProgramWrites) {
    LEXORA_SKIP_ON_SERVER("lexora-cli's entry reader reads files only");
    TempDatabase db({{u"کتاب"_s, u"الف"_s}, {u"کتابت"_s, u"ب"_s}, {u"کتابی"_s, u"پ"_s}});
    Database file;
    file.open(db.path());
    QStringList read;
    {
        EntryReader reader(file, u"ar2fa"_s);
        reader.forEachMatch(LikePattern(containingPattern(*entry_list::filterKey(u"کتاب"_s))),
                            [&](QByteArrayView vag, QByteArrayView tarjome) {
                                if (read.isEmpty()) {
                                    db.exec(u"DELETE FROM ar2fa WHERE vag = 'کتابت'"_s);
                                    db.exec(
                                        u"UPDATE ar2fa SET tarjome = 'ت' WHERE vag = 'کتابی'"_s);
                                }
                                read << QString::fromUtf8(vag) + u'|' + QString::fromUtf8(tarjome);
                            });
    }
    EXPECT_EQ(read, QStringList({u"کتاب|الف"_s, u"کتابت|ب"_s, u"کتابی|پ"_s}));
    // Once the reader is gone, the connection sees the writes.
    QStringList after;
    EntryReader(file, u"ar2fa"_s).forEach([&](QByteArrayView vag, QByteArrayView tarjome) {
        after << QString::fromUtf8(vag) + u'|' + QString::fromUtf8(tarjome);
    });
    EXPECT_EQ(after, QStringList({u"کتاب|الف"_s, u"کتابی|ت"_s}));
}

} // namespace
