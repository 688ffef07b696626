#include "dictionary/arabic_roots.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace lexora;
using namespace Qt::StringLiterals;

namespace {

// Where the root of a word met in text comes among its candidates, 1 for the
// first; 0 when it is not among them.
int rankOf(const std::vector<RootCandidate>& roots, const QString& root) {
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i].root == root)
            return int(i) + 1;
    return 0;
}

struct Case {
    const char* kind;
    QString word;
    QString root;
};

// Words as met in running text, by the kind of root they come from.
const Case kCases[] = {
    {"sound", u"مكتوب"_s, u"كتب"_s},
    {"sound", u"كاتبون"_s, u"كتب"_s},
    {"sound", u"استخرج"_s, u"خرج"_s},
    {"sound", u"تعلمت"_s, u"علم"_s},
    {"sound", u"انكسر"_s, u"كسر"_s},
    {"sound", u"اجتماع"_s, u"جمع"_s},
    {"sound", u"تدريس"_s, u"درس"_s},
    {"sound", u"مساجد"_s, u"سجد"_s},
    {"sound", u"اصطبر"_s, u"صبر"_s},
    {"with clitics", u"المدرسة"_s, u"درس"_s},
    {"with clitics", u"بالكتاب"_s, u"كتب"_s},
    {"with clitics", u"والسيارات"_s, u"سير"_s},
    {"with clitics", u"فسيكتبونها"_s, u"كتب"_s},
    {"with clitics", u"للعلوم"_s, u"علم"_s},
    {"with clitics", u"كتابهم"_s, u"كتب"_s},
    {"hollow", u"قال"_s, u"قول"_s},
    {"hollow", u"يقولون"_s, u"قول"_s},
    {"hollow", u"باع"_s, u"بيع"_s},
    {"hollow", u"مقام"_s, u"قوم"_s},
    {"hollow", u"استقامة"_s, u"قوم"_s},
    {"defective", u"دعا"_s, u"دعو"_s},
    {"defective", u"رمى"_s, u"رمي"_s},
    {"defective", u"مستشفى"_s, u"شفي"_s},
    {"assimilated", u"يعد"_s, u"وعد"_s},
    {"assimilated", u"موعد"_s, u"وعد"_s},
    {"doubled", u"مدّ"_s, u"مدد"_s},
    {"doubled", u"مد"_s, u"مدد"_s},
    {"hamzated", u"مؤمن"_s, u"أمن"_s},
    {"hamzated", u"سؤال"_s, u"سأل"_s},
    {"hamzated", u"آمن"_s, u"أمن"_s},
    {"hamzated", u"قرأ"_s, u"قرأ"_s},
    {"quadriliteral", u"زلزلة"_s, u"زلزل"_s},
    {"quadriliteral", u"ترجمة"_s, u"ترجم"_s},
    {"vowelled", u"مَكْتُوبٌ"_s, u"كتب"_s},
    {"vowelled", u"الْمُعَلِّمُونَ"_s, u"علم"_s},
    {"tatweel and Persian letters", u"مکـتوب"_s, u"كتب"_s},
};

// A dictionary ordered by root holds few of the letter strings a word could
// be read as: among the ones it holds, the right root comes first.
TEST(ArabicRoots, TheRootOfAWordMetInTextIsFoundAmongTheDictionarysRoots) {
    QSet<QString> dictionary;
    for (const Case& c : kCases)
        dictionary.insert(c.root);
    // Roots the readings above could be taken for, as a real dictionary has.
    for (const QString& r : {u"قيل"_s, u"عدد"_s, u"عود"_s, u"مكت"_s, u"سرر"_s, u"كرم"_s})
        dictionary.insert(r);
    const auto headwordOf = [&](const QString& root) {
        return dictionary.contains(root) ? root : QString();
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(c.kind), c.word).toStdString());
        const std::vector<RootCandidate> all = arabicRoots(c.word);
        EXPECT_GE(rankOf(all, c.root), 1) << "not a candidate at all";
        const std::vector<RootCandidate> held = arabicRootsIn(c.word, headwordOf);
        ASSERT_FALSE(held.empty());
        EXPECT_EQ(held.front().root, c.root) << held.front().how.toStdString();
    }
}

TEST(ArabicRoots, ADefectiveRootIsFoundUnderTheDictionarysOwnSpelling) {
    const auto withAlef = [](const QString& root) {
        return root == u"دعا"_s || root == u"سما"_s ? root : QString();
    };
    const std::vector<RootCandidate> held = arabicRootsIn(u"يدعون"_s, withAlef);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front().root, u"دعا"_s);
}

TEST(ArabicRoots, WordsWithoutARootGiveNone) {
    for (const QString& word : {u""_s, u"ب"_s, u"book"_s, u"12"_s, u"کتاب1"_s})
        EXPECT_TRUE(arabicRoots(word).empty()) << word.toStdString();
}

} // namespace
