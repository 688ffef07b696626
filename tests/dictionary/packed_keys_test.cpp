#include "dictionary/like_pattern.h"
#include "dictionary/store/packed_keys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace lexora;
using namespace Qt::StringLiterals;

namespace {

// The vector search against the plain one of the standard library, over
// haystacks and needles that put matches, near misses and the ends of the
// sixteen-unit blocks everywhere.
TEST(PackedKeys, FindAgreesWithAPlainSubstringSearch) {
    std::mt19937 rng(11);
    const char16_t alphabet[] = {u'\u0627', u'\u0644', u'\u0645', u'a', u' ', u'\u0644'};
    auto randomText = [&](size_t length) {
        std::u16string s;
        for (size_t i = 0; i < length; ++i)
            s += alphabet[rng() % std::size(alphabet)];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::u16string hay = randomText(rng() % 70);
        const std::u16string needle = randomText(1 + rng() % 5);
        const size_t from = hay.empty() ? 0 : rng() % (hay.size() + 1);
        const char16_t* const found =
            PackedKeys::find(hay.data() + from, hay.data() + hay.size(), needle);
        const size_t expected = std::u16string_view(hay).find(needle, from);
        if (expected == std::u16string_view::npos)
            ASSERT_EQ(found, nullptr);
        else
            ASSERT_EQ(found - hay.data(), ptrdiff_t(expected));
    }
}

// A scan finds exactly the keys the pattern matches one by one: keys set
// twice (the old place left behind), cleared keys, Null and empty keys, runs
// that cross from one key into the next, and patterns with and without a
// literal run to search for. The room reserved is soon outgrown, so keys lie
// in several arrays, and a key never moves once set.
TEST(PackedKeys, ScanFindsWhatMatchingEachKeyFinds) {
    PackedKeys keys;
    keys.reserve(64, 10);
    const QString texts[] = {u"\u0627\u0644\u0643\u062A\u0627\u0628"_s,
                             u"\u0643\u062A"_s,
                             u"\u0627\u0628"_s,
                             u""_s,
                             u"Ab \u0627\u0644"_s,
                             u"\u0644\u0627\u0644"_s};
    std::mt19937 rng(5);
    std::vector<QString> expectedKey(64);
    std::vector<const char16_t*> placeOf(64);
    for (int round = 0; round < 40; ++round) {
        for (uint32_t slot = 0; slot < 64; ++slot) {
            switch (rng() % 5) {
            case 0:
                keys.clear(slot);
                expectedKey[slot] = QString();
                break;
            case 1:
                keys.set(slot, {}, true);
                expectedKey[slot] = QString();
                break;
            default:
                expectedKey[slot] = texts[rng() % std::size(texts)] + texts[rng() % 6];
                keys.set(slot, expectedKey[slot], false);
                placeOf[slot] = keys.key(slot).utf16();
            }
        }
        for (const QString& pattern :
             {u"%\u0627\u0644%"_s, u"%\u0644\u0627%"_s, u"%\u0628\u0627\u0644%"_s, u"%ab%"_s,
              u"%\u0627_%"_s, u"\u0643%"_s, u"%\u0628"_s, u"%%"_s}) {
            const LikePattern like(pattern);
            std::vector<uint32_t> hits;
            keys.scan(like, hits);
            std::sort(hits.begin(), hits.end());
            std::vector<uint32_t> expected;
            for (uint32_t slot = 0; slot < 64; ++slot) {
                if (expectedKey[slot].isNull())
                    continue;
                EXPECT_EQ(keys.key(slot), expectedKey[slot]);
                EXPECT_EQ(keys.key(slot).utf16(), placeOf[slot]);
                if (like.matches(expectedKey[slot]))
                    expected.push_back(slot);
                EXPECT_EQ(keys.matches(like, slot), like.matches(expectedKey[slot]));
            }
            EXPECT_EQ(hits, expected) << pattern.toStdString();
        }
    }
    EXPECT_GT(keys.scannedUnits(), 10u + 4096u) << "the keys should span three arrays";
}

// A key set again to the same empty text starts where the old one did: only
// the slot's current key may answer.
TEST(PackedKeys, AnEmptyKeySetTwiceIsFoundOnce) {
    PackedKeys keys;
    keys.set(1, u"\u0628"_s, false);
    keys.set(0, u""_s, false);
    keys.set(0, u""_s, false);
    std::vector<uint32_t> hits;
    keys.scan(LikePattern(u"%"_s), hits);
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<uint32_t>{0, 1}));
}

} // namespace
