#include "dictionary/like_pattern.h"

#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

using lexora::LikePattern;
using namespace Qt::StringLiterals;

namespace {

struct LikeCase {
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
};

void PrintTo(const LikeCase& c, std::ostream* os) {
    *os << QString::fromUtf16(c.pattern).toStdString() << " ~ "
        << QString::fromUtf16(c.text).toStdString();
}

class LikeTable : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeTable, MatchesAsSqlLikeDoes) {
    const LikeCase& c = GetParam();
    const LikePattern pattern(c.pattern);
    EXPECT_EQ(pattern.matches(c.text), c.matches);
    EXPECT_EQ(pattern.matches(QString::fromUtf16(c.text).toUtf8().toStdString()), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LikeTable,
    ::testing::Values(LikeCase{u"%ab%", u"xxabyy", true}, LikeCase{u"%ab%", u"xxayby", false},
                      LikeCase{u"%AB%", u"xab", true},         // ASCII letters ignore case
                      LikeCase{u"%\u0643%", u"\u06A9", false}, // other letters do not
                      LikeCase{u"%a_c%", u"abc", true}, LikeCase{u"%a_c%", u"ac", false},
                      LikeCase{u"%a%c%", u"abbbc", true}, LikeCase{u"%a%%c%", u"ac", true},
                      LikeCase{u"%_%", u"", false}, LikeCase{u"%%", u"", true},
                      LikeCase{u"%ab %", u"ab", false}, // a trailing blank must be there
                      LikeCase{u"%ab %", u"xab y", true}, LikeCase{u"a%", u"abc", true},
                      LikeCase{u"a%", u"bac", false}, LikeCase{u"%c", u"abc", true},
                      LikeCase{u"%b", u"abc", false}, LikeCase{u"abc", u"ABC", true},
                      LikeCase{u"abc", u"abcd", false},
                      LikeCase{u"%_", u"\U0001F600", true}, // one character, two code units
                      LikeCase{u"__", u"\U0001F600", false},
                      LikeCase{u"%a_%_b%", u"xa\U0001F600yb", true},
                      LikeCase{u"%aba%", u"abababa", true}, LikeCase{u"%a_a_a%", u"abab", false},
                      LikeCase{u"%\u0628_", u"x\u0628\U0001F600", true},
                      LikeCase{u"%\u0628_", u"x\u0628\U0001F600y", false},
                      LikeCase{u"_\u0643%", u"\u0628\u0643", true},
                      LikeCase{u"%_b", u"\U0001F600b", true},
                      LikeCase{u"%__b", u"\U0001F600b", false}));

// The filter must keep exactly the rows SQL's LIKE keeps: compare with SQLite
// itself over random keys and patterns drawn from a small alphabet, so that
// overlaps, wildcards and case collide often. Keys are matched both as UTF-16
// (the window's rows) and as UTF-8 (rows read straight from the file); the
// alphabet holds one-, two- and four-byte characters for "_" to step over.
TEST(LikePattern, AgreesWithSqliteOverRandomPatterns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?1 LIKE ?2", -1, &st, nullptr), SQLITE_OK);

    const QString alphabet[] = {u"a"_s,          u"A"_s,      u"b"_s,      u"B"_s,      u" "_s,
                                u"\u0643"_s,     u"\u064A"_s, u"\u0628"_s, u"\u064E"_s, u"1"_s,
                                u"\U0001F600"_s, u"%"_s,      u"_"_s};
    std::mt19937 rng(20261215);
    auto randomText = [&](int maxLen, bool wildcards) {
        std::uniform_int_distribution<int> len(0, maxLen);
        std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - (wildcards ? 1 : 3));
        QString s;
        for (int i = len(rng); i > 0; --i)
            s += alphabet[pick(rng)];
        return s;
    };
    int matched = 0;
    for (int i = 0; i < 20000; ++i) {
        const QString text = randomText(10, false);
        // Mostly the filter's own shape, and now and then anchored ends.
        const int shape = i % 8;
        const QString pattern = (shape == 6 ? QString() : QStringLiteral("%")) +
                                randomText(4, true) +
                                (shape == 7 ? QString() : QStringLiteral("%"));
        sqlite3_reset(st);
        sqlite3_bind_text16(st, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(st, 2, pattern.utf16(), int(pattern.size() * 2), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const bool sql = sqlite3_column_int(st, 0) != 0;
        const LikePattern like(pattern);
        ASSERT_EQ(like.matches(text), sql)
            << "pattern " << pattern.toStdString() << " text " << text.toStdString();
        ASSERT_EQ(like.matches(text.toUtf8().toStdString()), sql)
            << "UTF-8: pattern " << pattern.toStdString() << " text " << text.toStdString();
        matched += sql;
    }
    // Both outcomes occurred often enough for the comparison to mean something.
    EXPECT_GT(matched, 2000);
    EXPECT_LT(matched, 18000);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace
