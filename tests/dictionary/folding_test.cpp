#include "dictionary/folding.h"

#include <gtest/gtest.h>
#include <string_view>

using lexora::myzip;

namespace {

struct FoldCase {
    const char16_t* text;
    const char16_t* key;
};

class FoldTable : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTable, FoldsOnlyTheSixPersianLetters) {
    EXPECT_EQ(myzip(QStringView(GetParam().text)), QString::fromUtf16(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(
    Letters, FoldTable,
    ::testing::Values(
        FoldCase{u"", u""},
        // book, with kaf and with keheh: one key
        FoldCase{u"\u0643\u062A\u0627\u0628", u"\u0643\u062A\u0627\u0628"},
        FoldCase{u"\u06A9\u062A\u0627\u0628", u"\u0643\u062A\u0627\u0628"},
        // Farsi yeh to yeh; alef maksura stays
        FoldCase{u"\u0639\u0644\u06CC", u"\u0639\u0644\u064A"},
        FoldCase{u"\u0639\u0644\u0649", u"\u0639\u0644\u0649"},
        // peh at the start: beh and three yehs, the rest unchanged (six characters)
        FoldCase{u"\u067E\u062F\u0631", u"\u0628\u064A\u064A\u064A\u062F\u0631"},
        // tcheh, jeh and gaf each grow by three
        FoldCase{u"\u0686\u0698\u06AF",
                 u"\u062C\u064A\u064A\u064A\u0632\u064A\u064A\u064A\u0643\u064A\u064A\u064A"},
        // marks, tatweel, ZWNJ, teh marbuta, hamza forms, digits, Latin case stay
        FoldCase{
            u"\u0643\u064E\u062A\u064E\u0628\u0640\u200C\u0629\u0623\u0624\u0626 \u06F1\u0661 Ab",
            u"\u0643\u064E\u062A\u064E\u0628\u0640\u200C\u0629\u0623\u0624\u0626 \u06F1\u0661 "
            u"Ab"}));

TEST(Fold, IsIdempotentAndWorksLetterByLetter) {
    const QString a = QString::fromUtf16(u"\u067E\u06CC\u0627\u0645");
    const QString b = QString::fromUtf16(u"\u06AF\u0644\u200C\u0647\u0627");
    EXPECT_EQ(myzip(myzip(a)), myzip(a));
    EXPECT_EQ(myzip(a + b), myzip(a) + myzip(b));
    // The key of a word with peh contains the key of beh followed by yeh, so a
    // filter for that text lists it.
    EXPECT_TRUE(myzip(a).contains(myzip(u"\u0628\u064A")));
    EXPECT_LE(myzip(a).size(), 4 * a.size());
}

TEST(Fold, PersianLettersSortAfterTheirArabicBase) {
    // peh follows every beh + Arabic letter; a Persian-only letter never
    // lands between two words with the same Arabic base.
    const QString withPeh = myzip(u"\u067E\u0627");     // پا
    const QString withBehYeh = myzip(u"\u0628\u064A");  // بي
    const QString withBehAlef = myzip(u"\u0628\u0627"); // با
    EXPECT_GT(lexora::compareCodePoints(withPeh, withBehYeh), 0);
    EXPECT_GT(lexora::compareCodePoints(withPeh, withBehAlef), 0);
}

TEST(TypedLetter, TurnsArabicYehAndKafIntoPersianOnly) {
    EXPECT_EQ(lexora::typedLetter(QChar(0x064A)), QChar(0x06CC));
    EXPECT_EQ(lexora::typedLetter(QChar(0x0643)), QChar(0x06A9));
    for (char16_t c : {u'\u06CC', u'\u06A9', u'\u0649', u'a', u'\x04', u'\x13'})
        EXPECT_EQ(lexora::typedLetter(QChar(c)), QChar(c));
}

TEST(TrimControls, TrimsOnlyUpToSpace) {
    EXPECT_EQ(lexora::trimControls(u"\t a b \r\n"), QStringLiteral("a b"));
    // a no-break space is not trimmed
    EXPECT_EQ(lexora::trimControls(u"\u00A0a"), QString::fromUtf16(u"\u00A0a"));
    EXPECT_FALSE(lexora::trimControls(QString()).isNull());
}

TEST(CompareCodePoints, OrdersSurrogatesAboveTheRestOfThePlane) {
    const QString supplementary = QString::fromUtf16(u"\U0001F600");
    const QString privateUse = QString::fromUtf16(u"\uE000");
    EXPECT_LT(lexora::compareCodePoints(privateUse, supplementary), 0);
    EXPECT_LT(lexora::compareCodePoints(u"ab", u"abc"), 0);
    EXPECT_EQ(lexora::compareCodePoints(u"ab", u"ab"), 0);
}

// Sorting compares four-unit prefixes first: where they differ they must
// order as the whole texts do; where they tie, the texts decide.
TEST(CompareCodePoints, PrefixesOrderAsTheTextsWhereTheyDiffer) {
    using namespace std::string_view_literals;
    const std::u16string_view texts[] = {
        u""sv,     u"a"sv,      u"a\0"sv,    u"ab"sv,         u"abcd"sv,        u"abcde"sv,
        u"abce"sv, u"\uE000"sv, u"\uFFFF"sv, u"\U0001F600"sv, u"\U0001F600a"sv, u"\u0628\u064A"sv};
    for (std::u16string_view x : texts)
        for (std::u16string_view y : texts) {
            const QStringView a(x), b(y);
            const std::uint64_t pa = lexora::codePointPrefix(a), pb = lexora::codePointPrefix(b);
            if (pa != pb) {
                EXPECT_EQ(pa < pb, lexora::compareCodePoints(a, b) < 0)
                    << a.toString().toStdString() << " / " << b.toString().toStdString();
            }
        }
    EXPECT_EQ(lexora::codePointPrefix(u"abcd"), lexora::codePointPrefix(u"abcde"));
    EXPECT_LT(lexora::codePointPrefix(u"\uFFFF"), lexora::codePointPrefix(u"\U0001F600"));
}

} // namespace
