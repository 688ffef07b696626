#include "dictionary/word_splitter.h"

#include <gtest/gtest.h>

using lexora::splitTranslation;

namespace {

struct SplitCase {
    const char16_t* text;
    std::vector<const char16_t*> words;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, GivesTheCleanWords) {
    QStringList expected;
    for (const char16_t* w : GetParam().words)
        expected << QString::fromUtf16(w);
    EXPECT_EQ(splitTranslation(GetParam().text), expected);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SplitTable,
    ::testing::Values(
        // two words joined by an Arabic comma and a space
        SplitCase{u"\u06A9\u062A\u0627\u0628\u060C \u0646\u0627\u0645\u0647",
                  {u"\u06A9\u062A\u0627\u0628", u"\u0646\u0627\u0645\u0647"}},
        // Latin remark leaves "()"; a segment that becomes "()" gives nothing
        SplitCase{u"\u06A9\u062A\u0627\u0628 (book)\u060C (book), \u0646\u0627\u0645\u0647.",
                  {u"\u06A9\u062A\u0627\u0628 ()", u"\u0646\u0627\u0645\u0647"}},
        // the Arabic semicolon is dropped, it does not separate
        SplitCase{u"\u0646\u0627\u0645\u0647\u061B \u0631\u0633\u0627\u0644\u0647",
                  {u"\u0646\u0627\u0645\u0647 \u0631\u0633\u0627\u0644\u0647"}},
        // a one-letter final segment right after the last separator
        SplitCase{u"\u06A9\u062A\u0627\u0628\u060C\u0648",
                  {u"\u06A9\u062A\u0627\u0628", u"\u0648"}},
        SplitCase{u",,\u060C ,", {}}, SplitCase{u"abc, XYZ", {}}, SplitCase{u"", {}},
        SplitCase{u"   ", {}},
        // separators at the ends and doubled add nothing
        SplitCase{u",\u0627,,\u0628,", {u"\u0627", u"\u0628"}},
        // parentheses alone, with blanks, and the ampersand forms
        SplitCase{u" ( ) ,(,), () ,(&),( & ),( &),(& )", {}},
        // three blanks or more are no ampersand remark: a word
        SplitCase{u"(   ),(    )", {u"(   )", u"(    )"}},
        // semicolons and colons join; digits, hyphen, slash, question marks stay
        SplitCase{u"\u0627;\u0628:\u062C", {u"\u0627\u0628\u062C"}},
        SplitCase{u"\u0661\u0662-3/\u061F!", {u"\u0661\u0662-3/\u061F!"}}));

TEST(Split, KeepsTheLastNinetyNineCodeUnits) {
    const QString ninetyNine(99, QChar(0x0628));
    EXPECT_EQ(splitTranslation(ninetyNine), QStringList{ninetyNine});

    const QString hundred = QChar(0x0627) + ninetyNine;
    EXPECT_EQ(splitTranslation(hundred), QStringList{ninetyNine});

    // a cut word whose new first character is a blank keeps it
    const QString withBlank =
        QStringLiteral("xx") + QChar(0x0627) + QChar(u' ') + QString(98, QChar(0x0628));
    const QStringList words = splitTranslation(withBlank);
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].size(), 99);
    EXPECT_EQ(words[0].front(), QChar(u' '));
}

TEST(Split, ACutNeverSplitsASurrogatePair) {
    const QString pair = QString::fromUcs4(U"\U0001D400");
    const QString tail(98, QChar(0x0628));
    // The 99th unit from the end is the pair's second half: the cut moves
    // before the pair, and the word keeps 100 units.
    EXPECT_EQ(splitTranslation(QChar(0x0627) + pair + tail), QStringList{pair + tail});
    // The cut falls just before the pair or just after it: 99 units as ever.
    const QString shorter = tail.mid(1);
    EXPECT_EQ(splitTranslation(QChar(0x0627) + pair + shorter), QStringList{pair + shorter});
    EXPECT_EQ(splitTranslation(QChar(0x0627) + pair + tail + QChar(0x0628)),
              QStringList{tail + QChar(0x0628)});
}

TEST(Split, NeverLosesWordsBeyondFiveHundred) {
    QStringList parts;
    for (int i = 0; i < 1200; ++i)
        parts << QStringLiteral("\u0643") + QString::number(i);
    const QStringList words = splitTranslation(parts.join(u'\u060C'));
    ASSERT_EQ(words.size(), 1200);
    EXPECT_EQ(words.last(), QStringLiteral("\u06431199"));
}

TEST(Segments, AreTrimmedButOtherwiseUnchanged) {
    EXPECT_EQ(lexora::translationSegments(u" a.b , \u0627\u060C,"),
              (QStringList{QStringLiteral("a.b"), QStringLiteral("\u0627")}));
}

} // namespace
