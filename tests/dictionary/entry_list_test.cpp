#include "entry_list.h"
#include "folding.h"
#include "store/dictionary_store.h"
#include "temp_database.h"

#include <gtest/gtest.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

TEST(FilterPattern, NeedsTwoCharactersAfterTrimmingAndKeepsTheBlanks) {
    EXPECT_FALSE(entry_list::filterPattern(u""_s));
    EXPECT_FALSE(entry_list::filterPattern(u" ک "_s));
    EXPECT_EQ(entry_list::filterPattern(u"کت"_s), u"%كت%"_s);
    // The untrimmed text is folded: a trailing blank stays in the pattern.
    EXPECT_EQ(entry_list::filterPattern(u"پا "_s), u"%"_s + myzip(u"پا ") + u"%"_s);
    // Wildcards typed by the user are not escaped.
    EXPECT_EQ(entry_list::filterPattern(u"a_%"_s), u"%a_%%"_s);
}

TEST(FilterPattern, NamesTheTableOfEachKind) {
    EXPECT_EQ(entry_list::fromLine(0), u"from fa2ar"_s);
    EXPECT_EQ(entry_list::fromLine(1), u"from ar2fa"_s);
    EXPECT_EQ(entry_list::fromLine(2), u"from Sihah"_s);
    EXPECT_EQ(entry_list::fromLine(3), u"from Lisan"_s);
    EXPECT_EQ(entry_list::fromLine(4), QString());
}

class Lists : public ::testing::Test {
protected:
    Lists()
        : db({{u"كتاب"_s, u""_s}, {u"كاتب"_s, u""_s}, {u"مكتب"_s, u""_s}, {u"كتب"_s, u""_s},
              {u"باب"_s, u""_s}, {u"ab"_s, u""_s}, {u"AB cd"_s, u""_s}}) {
        store.open(db.path());
    }
    TempDatabase db;
    DictionaryStore store;
};

TEST_F(Lists, TheFilterKeepsKeysContainingTheFoldedText) {
    // typed with keheh, as the box shows it
    entry_list::runFilter(store.ADOQuery1, 1, *entry_list::filterPattern(u"کت"_s));
    QStringList heads;
    for (int i = 0; i < store.ADOQuery1.displayCount(); ++i)
        heads << store.ADOQuery1.rowAt(i).text(Column::Vag);
    EXPECT_EQ(heads, (QStringList{u"كتاب"_s, u"كتب"_s, u"مكتب"_s}));
    // ASCII letters match whatever their case
    entry_list::runFilter(store.ADOQuery1, 1, *entry_list::filterPattern(u"Ab"_s));
    EXPECT_EQ(store.ADOQuery1.rowCount(), 2);
    // an unknown kind keeps the table named before
    entry_list::runFilter(store.ADOQuery1, 9, u"%ب%"_s);
    EXPECT_EQ(store.ADOQuery1.SQL[1], u"from ar2fa"_s);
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
    entry_list::runFilter(store.ADOQuery1, 1, u"%تب%"_s);
    EXPECT_FALSE(entry_list::search(store.ADOQuery1, u"با"_s));
    EXPECT_TRUE(entry_list::search(store.ADOQuery1, u"م"_s));
    EXPECT_EQ(store.ADOQuery1.text(u"vag"), u"مكتب"_s);
}

} // namespace
