#include "dictionary/arabic_roots.h"
#include "dictionary/near_keys.h"
#include "dictionary/plain_text.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>

using namespace lexora;
using namespace std::string_literals;

namespace {

std::string utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// Where the root of a word met in text comes among its candidates, 1 for the
// first; 0 when it is not among them.
int rankOf(const std::vector<RootCandidate>& roots, const std::u16string& root) {
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i].root == root)
            return int(i) + 1;
    return 0;
}

struct Case {
    const char* kind;
    std::u16string word;
    std::u16string root;
};

// Words as met in running text, by the kind of root they come from.
const Case kCases[] = {
    {"sound", u"مكتوب"s, u"كتب"s},
    {"sound", u"كاتبون"s, u"كتب"s},
    {"sound", u"استخرج"s, u"خرج"s},
    {"sound", u"تعلمت"s, u"علم"s},
    {"sound", u"انكسر"s, u"كسر"s},
    {"sound", u"اجتماع"s, u"جمع"s},
    {"sound", u"تدريس"s, u"درس"s},
    {"sound", u"مساجد"s, u"سجد"s},
    {"sound", u"اصطبر"s, u"صبر"s},
    {"with clitics", u"المدرسة"s, u"درس"s},
    {"with clitics", u"بالكتاب"s, u"كتب"s},
    {"with clitics", u"والسيارات"s, u"سير"s},
    {"with clitics", u"فسيكتبونها"s, u"كتب"s},
    {"with clitics", u"للعلوم"s, u"علم"s},
    {"with clitics", u"كتابهم"s, u"كتب"s},
    {"hollow", u"قال"s, u"قول"s},
    {"hollow", u"يقولون"s, u"قول"s},
    {"hollow", u"باع"s, u"بيع"s},
    {"hollow", u"مقام"s, u"قوم"s},
    {"hollow", u"استقامة"s, u"قوم"s},
    {"defective", u"دعا"s, u"دعو"s},
    {"defective", u"رمى"s, u"رمي"s},
    {"defective", u"مستشفى"s, u"شفي"s},
    {"assimilated", u"يعد"s, u"وعد"s},
    {"assimilated", u"موعد"s, u"وعد"s},
    {"doubled", u"مدّ"s, u"مدد"s},
    {"doubled", u"مد"s, u"مدد"s},
    {"hamzated", u"مؤمن"s, u"أمن"s},
    {"hamzated", u"سؤال"s, u"سأل"s},
    {"hamzated", u"آمن"s, u"أمن"s},
    {"hamzated", u"قرأ"s, u"قرأ"s},
    {"quadriliteral", u"زلزلة"s, u"زلزل"s},
    {"quadriliteral", u"ترجمة"s, u"ترجم"s},
    {"vowelled", u"مَكْتُوبٌ"s, u"كتب"s},
    {"vowelled", u"الْمُعَلِّمُونَ"s, u"علم"s},
    {"tatweel and Persian letters", u"مکـتوب"s, u"كتب"s},
};

// A dictionary ordered by root holds few of the letter strings a word could
// be read as: among the ones it holds, the right root comes first.
TEST(ArabicRoots, TheRootOfAWordMetInTextIsFoundAmongTheDictionarysRoots) {
    std::set<std::u16string> dictionary;
    for (const Case& c : kCases)
        dictionary.insert(c.root);
    // Roots the readings above could be taken for, as a real dictionary has.
    for (const std::u16string& r : {u"قيل"s, u"عدد"s, u"عود"s, u"مكت"s, u"سرر"s, u"كرم"s})
        dictionary.insert(r);
    const auto headwordOf = [&](const std::u16string& root) {
        return dictionary.contains(root) ? root : std::u16string();
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind + (": " + utf8(c.word)));
        const std::vector<RootCandidate> all = arabicRoots(c.word);
        EXPECT_GE(rankOf(all, c.root), 1) << "not a candidate at all";
        const std::vector<RootCandidate> held = arabicRootsIn(c.word, headwordOf);
        ASSERT_FALSE(held.empty());
        EXPECT_EQ(held.front().root, c.root) << utf8(held.front().how);
    }
}

TEST(ArabicRoots, ADefectiveRootIsFoundUnderTheDictionarysOwnSpelling) {
    const auto withAlef = [](const std::u16string& root) {
        return root == u"دعا"s || root == u"سما"s ? root : std::u16string();
    };
    const std::vector<RootCandidate> held = arabicRootsIn(u"يدعون"s, withAlef);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front().root, u"دعا"s);
}

TEST(ArabicRoots, WordsWithoutARootGiveNone) {
    for (const std::u16string& word : {u""s, u"ب"s, u"book"s, u"12"s, u"کتاب1"s})
        EXPECT_TRUE(arabicRoots(word).empty()) << utf8(word);
}

} // namespace

namespace {

class SortedVector : public SortedKeys {
public:
    explicit SortedVector(std::vector<std::u16string> keys) : keys_(std::move(keys)) {
        std::sort(keys_.begin(), keys_.end());
    }
    int keyCount() const override { return int(keys_.size()); }
    std::u16string_view keyAt(int pos) const override { return keys_[size_t(pos)]; }

private:
    std::vector<std::u16string> keys_;
};

int editDistance(std::u16string_view a, std::u16string_view b) {
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

} // namespace

// The walk leaves a branch as soon as nothing under it can come within reach
// and steps over the letters the loose form drops; on keys of few letters,
// marks and alef forms, where nearly everything is near, it must still find
// exactly the keys a comparison with every key's loose form finds, each with
// its distance, nearest first and in list order among the equally near.
TEST(NearKeys, TheWalkFindsExactlyWhatComparingEveryKeyFinds) {
    std::mt19937 rng(7);
    // beh, meem, alef and alef with hamza (one loose letter), fatha and
    // tatweel (dropped), and peh, which folds to four letters.
    const std::u16string letters = u"\u0628\u0645\u0627\u0623\u064E\u0640\u067E";
    const auto randomText = [&](size_t most) {
        std::u16string k;
        for (size_t n = 1 + rng() % most; n > 0; --n)
            k += letters[rng() % letters.size()];
        return plain::foldedText(k);
    };
    std::vector<std::u16string> keys;
    for (int i = 0; i < 3000; ++i)
        keys.push_back(randomText(6));
    keys.push_back(keys.front()); // a key twice is offered once
    const SortedVector sorted(keys);
    for (int q = 0; q < 300; ++q) {
        const std::u16string loose = plain::looseText(randomText(6));
        for (const int edits : {0, nearEditsFor(loose)}) {
            std::map<std::u16string, int> expected;
            for (const std::u16string& k : keys)
                if (const int d = editDistance(loose, plain::looseText(k)); d <= edits)
                    expected[k] = d;
            std::map<std::u16string, int> found;
            int lastEdits = 0;
            std::u16string lastKey;
            for (const NearKey& n : nearKeys(loose, edits, sorted, size_t(-1))) {
                EXPECT_TRUE(found.emplace(n.key, n.edits).second) << "twice: " << utf8(n.key);
                EXPECT_TRUE(n.edits > lastEdits || (n.edits == lastEdits && n.key > lastKey))
                    << "out of order: " << utf8(n.key);
                lastEdits = n.edits;
                lastKey = n.key;
            }
            EXPECT_EQ(found, expected) << utf8(loose) << " within " << edits;
        }
    }
}
