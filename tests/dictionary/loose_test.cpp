// Loose matching: the second key, and the filter and search over it.

#include "dictionary/entry_list.h"
#include "dictionary/folding.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/support/loose_cases.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::kLooseCases;
using lexora::testing::TempDatabase;

namespace {

TEST(LooseKey, DropsTheMarksAndUnitesTheLetterFormsAndNothingElse) {
    // Every character dropped, one by one.
    QString dropped;
    for (char16_t c = 0x064B; c <= 0x065F; ++c)
        dropped += QChar(c);
    dropped += u"\u0670\u0640\u200C\u200D\u200E\u200F"_s;
    EXPECT_EQ(looseKey(u"ب"_s + dropped + u"ب"_s), u"بب"_s);
    // Every letter united, and its partner left as it is.
    EXPECT_EQ(looseKey(u"أإآٱا ؤو ئىي ةه"), u"ااااا وو ييي هه"_s);
    // The neighbours of the ranges, the Persian letters myzip already
    // handles, digits, Latin case and hamza on its own stay.
    const QString kept = u"\u064A\u0660\u066E\u200B\u2010\u06CC\u06A9\u067E\u0621 Ab1"_s;
    EXPECT_EQ(looseKey(kept), kept);
    EXPECT_EQ(looseKey(u""), u""_s);
    EXPECT_FALSE(looseKey(u"\u064E").isNull());
}

TEST(LooseKey, WorksLetterByLetterIsIdempotentAndCommutesWithTheKeyFolding) {
    const QString a = u"پَرْوَرِشـگاهٔ"_s;
    const QString b = u"إِسْلامِيّة\u200Cها"_s;
    EXPECT_EQ(looseKey(a + b), looseKey(a) + looseKey(b));
    EXPECT_EQ(looseKey(looseKey(a)), looseKey(a));
    EXPECT_EQ(looseKey(myzip(b)), myzip(looseKey(b)));
    // The full-text folding is the same folds, and says where each
    // character came from.
    std::vector<qsizetype> from;
    EXPECT_EQ(foldForSearch(a, true, &from), looseKey(myzip(a)));
    EXPECT_EQ(foldForSearch(a, false), myzip(a));
    ASSERT_EQ(from.size(), size_t(looseKey(myzip(a)).size()));
    EXPECT_EQ(from[0], 0); // peh: four characters from the first
    EXPECT_EQ(from[3], 0);
    EXPECT_EQ(from[4], 2); // the fatha at 1 is gone
}

// The table's headwords in ar2fa, plus two that share a beginning.
TempDatabase::Entries tableHeadwords() {
    TempDatabase::Entries e;
    for (const auto& c : kLooseCases) {
        const QString h = QString::fromUtf16(c.headword);
        if (std::none_of(e.begin(), e.end(), [&](const auto& x) { return x.headword == h; }))
            e.push_back({h, u"-"_s});
    }
    e.push_back({u"ابن"_s, u"پسر"_s});
    return e;
}

QStringList headwords(const Dataset& d) {
    QStringList out;
    for (int i = 0; i < d.displayCount(); ++i)
        out << d.rowAt(i).text(Column::Vag);
    return out;
}

TEST(LooseFilter, TheTableOfCases) {
    TempDatabase db(tableHeadwords());
    DictionaryStore store;
    store.open(db.path());
    for (const auto& c : kLooseCases) {
        const QString typed = QString::fromUtf16(c.typed);
        const QString head = QString::fromUtf16(c.headword);
        for (bool loose : {true, false}) {
            entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa,
                                  *entry_list::filterKey(typed, loose), loose);
            EXPECT_EQ(headwords(store.ADOQuery1).contains(head), loose ? c.loose : c.plain)
                << typed.toStdString() << " / " << head.toStdString()
                << (loose ? " loose" : " plain");
        }
    }
}

TEST(LooseFilter, ResultsStayInKeyOrderAndTheKeysFollowEveryWrite) {
    TempDatabase db({{u"مدرسه"_s, u"1"_s}, {u"مَدْرَسَةٌ"_s, u"2"_s}, {u"مدرسة"_s, u"3"_s}});
    DictionaryStore store;
    store.open(db.path());
    const QString key = *entry_list::filterKey(u"مدرسه"_s, true);
    entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa, key, true);
    // zvag order, not loose-key order; zvag itself untouched.
    EXPECT_EQ(headwords(store.ADOQuery1), headwords(store.ADOTable2));
    EXPECT_EQ(
        db.queryText(
            u"SELECT group_concat(zvag, '|') FROM (SELECT zvag FROM ar2fa ORDER BY id) AS r"_s),
        u"مدرسه|مَدْرَسَةٌ|مدرسة"_s);
    EXPECT_EQ(entry_list::looseMatchCount(store.tables(), DictionaryKind::ar2fa, u"مدرسه"_s), 3);

    // A new entry, a changed headword and a deleted one.
    TableDataset& t = store.ADOTable2;
    t.append();
    t.change({.vag = u"مُدَرِّس"_s});
    t.post();
    ASSERT_TRUE(entry_list::search(t, u"مدرسة"_s, false));
    t.edit();
    t.change({.vag = u"كتاب"_s});
    t.post();
    ASSERT_TRUE(entry_list::search(t, u"مدرسه"_s, false));
    t.deleteCurrent();
    entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa,
                          *entry_list::filterKey(u"مدرس"_s, true), true);
    EXPECT_EQ(headwords(store.ADOQuery1), (QStringList{u"مَدْرَسَةٌ"_s, u"مُدَرِّس"_s}));
}

TEST(LooseSearch, LandsOnTheFirstEntryInListOrderWhoseLooseKeyBeginsWithTheText) {
    TempDatabase db(tableHeadwords());
    DictionaryStore store;
    store.open(db.path());
    TableDataset& t = store.ADOTable2;
    ASSERT_TRUE(entry_list::search(t, u"اب"_s, false));
    EXPECT_EQ(t.text(u"vag"), u"ابن"_s);
    ASSERT_TRUE(entry_list::search(t, u"اب"_s, true));
    EXPECT_EQ(t.text(u"vag"), u"أب"_s);
    ASSERT_TRUE(entry_list::search(t, u"شمس"_s, true));
    EXPECT_EQ(t.text(u"vag"), u"شَمْسٌ"_s);
    // No match leaves the row; an empty text seeks an empty key.
    EXPECT_FALSE(entry_list::search(t, u"زز"_s, true));
    EXPECT_FALSE(entry_list::search(t, u"\u064E"_s, true));
    EXPECT_EQ(t.text(u"vag"), u"شَمْسٌ"_s);
    // Within a filter, only the filtered rows.
    entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa,
                          *entry_list::filterKey(u"مس"_s, true), true);
    EXPECT_FALSE(entry_list::search(store.ADOQuery1, u"اب"_s, true));
    EXPECT_TRUE(entry_list::search(store.ADOQuery1, u"شم"_s, true));
}

} // namespace
