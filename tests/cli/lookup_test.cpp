// lexora-cli lookup and roots: a word as met in running text finds its entry.
#include "tests/support/cli_runner.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using lexora::testing::runCliOn;

// The ar2fa and fa2ar headwords are ordinary words, to be reached by taking off prefixes and
// endings; those of Lisan are roots. The roots cover the awkward kinds: a weak first letter (وعد),
// middle (قول) or last (شفى, دعا), a hamza (أمن) and a doubled letter (مدد, عدد). The fourth list
// is left empty.
TempDatabase dictionaries() {
    return TempDatabase({{u"كتاب"_s, u"کتاب"_s},
                         {u"سيارة"_s, u"خودرو"_s},
                         {u"مكتبة"_s, u"کتابخانه"_s},
                         {u"مدرسة"_s, u"مدرسه"_s}},
                        {{u"کتاب"_s, u"كتاب"_s},
                         {u"دانشگاه"_s, u"جامعة"_s},
                         {u"رفتن"_s, u"ذهاب"_s},
                         {u"نوشتن"_s, u"كتابة"_s},
                         {u"ستاره"_s, u"نجم"_s},
                         {u"بزرگ"_s, u"كبير"_s}},
                        {{u"كتب"_s, u"الكتاب معروف"_s},
                         {u"قول"_s, u"القول الكلام"_s},
                         {u"شفى"_s, u"الشفاء البرء"_s},
                         {u"درس"_s, u"درس الكتاب"_s},
                         {u"وعد"_s, u"الوعد"_s},
                         {u"أمن"_s, u"الأمن ضد الخوف"_s},
                         {u"مدد"_s, u"المد"_s},
                         {u"دعا"_s, u"الدعاء"_s},
                         {u"عدد"_s, u"العد"_s}},
                        {});
}

// Each word as a reader meets it, the entry it must land on first, and how.
TEST(Lookup, AWordAsMetInTextLandsOnItsEntry) {
    const TempDatabase db = dictionaries();
    const struct {
        const char* dict;
        QString word;
        QString headword;
        QString why;
    } cases[] = {
        {"ar2fa", u"كتاب"_s, u"كتاب"_s, u"exact"_s},
        {"ar2fa", u"مَكْتَبَة"_s, u"مكتبة"_s, u"loose"_s},
        {"ar2fa", u"بالكتاب"_s, u"كتاب"_s, u"form كتاب"_s},
        {"ar2fa", u"والسيارات"_s, u"سيارة"_s, u"form سيارة"_s},
        {"ar2fa", u"المدرسة"_s, u"مدرسة"_s, u"form مدرسة"_s},
        {"ar2fa", u"بالكتابين"_s, u"كتاب"_s, u"form كتاب"_s},
        {"fa2ar", u"کتاب\u200Cها"_s, u"کتاب"_s, u"form کتاب"_s},
        {"fa2ar", u"کتاب ها"_s, u"کتاب"_s, u"form کتاب"_s},
        {"fa2ar", u"کتابها"_s, u"کتاب"_s, u"form کتاب"_s},
        {"fa2ar", u"دانشگاه\u200Cهایشان"_s, u"دانشگاه"_s, u"form دانشگاه"_s},
        {"fa2ar", u"ستارگان"_s, u"ستاره"_s, u"form ستاره"_s},
        {"fa2ar", u"بزرگترین"_s, u"بزرگ"_s, u"form بزرگ"_s},
        {"fa2ar", u"می\u200Cروم"_s, u"رفتن"_s, u"form رفتن"_s},
        {"fa2ar", u"نوشتند"_s, u"نوشتن"_s, u"form نوشتن"_s},
        {"Lisan", u"مكتوب"_s, u"كتب"_s, u"root كتب"_s},
        {"Lisan", u"كاتبون"_s, u"كتب"_s, u"root كتب"_s},
        {"Lisan", u"يقولون"_s, u"قول"_s, u"root قول"_s},
        {"Lisan", u"المدرسة"_s, u"درس"_s, u"root درس"_s},
        {"Lisan", u"مستشفى"_s, u"شفى"_s, u"root شفي"_s},
        {"Lisan", u"يعد"_s, u"وعد"_s, u"root وعد"_s},
        {"Lisan", u"مؤمن"_s, u"أمن"_s, u"root أمن"_s},
        {"Lisan", u"مدّ"_s, u"مدد"_s, u"root مدد"_s},
        {"Lisan", u"يدعون"_s, u"دعا"_s, u"root دعو"_s},
        {"ar2fa", u"مدرصة"_s, u"مدرسة"_s, u"near مدرسة"_s},
        {"fa2ar", u"دانشگا"_s, u"دانشگاه"_s, u"near دانشگاه"_s},
        {"Lisan", u"كتت"_s, u"كتب"_s, u"near كتب"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.dict) + u' ' + c.word).toStdString());
        const auto r =
            runCliOn(db.path(), {u"lookup"_s, QString::fromLatin1(c.dict), c.word, u"--why"_s});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Only the first line is judged, since further candidates may follow it. Tabs inside
        // fields are printed escaped, so splitting at tabs gives exactly headword, translation and
        // why.
        const QStringList first = r.out.section(u'\n', 0, 0).split(u'\t');
        // Must be an ASSERT: with fewer than three columns the indexing below would run past the
        // end of the list.
        ASSERT_EQ(first.size(), 3) << r.out.toStdString();
        EXPECT_EQ(first[0], c.headword);
        EXPECT_EQ(first[2], c.why);
    }
}

TEST(Lookup, OutputAndStatus) {
    const TempDatabase db = dictionaries();
    // Without --why: the list's form, headword TAB translation.
    const auto plain = runCliOn(db.path(), {u"lookup"_s, u"Lisan"_s, u"مكتوب"_s});
    EXPECT_EQ(plain.status, 0);
    // The whole output is compared, so درس, whose definition also mentions الكتاب, must not
    // appear: lookup goes by headwords, not by definitions.
    EXPECT_EQ(plain.out, u"كتب\tالكتاب معروف\n"_s);
    // Each entry once, at most ten.
    const auto twice = runCliOn(db.path(), {u"lookup"_s, u"Lisan"_s, u"عدد"_s});
    // عدد is a headword as it stands and also its own root, so it can be reached in more than one
    // way.
    EXPECT_EQ(twice.out.count(u"عدد\t"_s), 1);
    const auto none = runCliOn(db.path(), {u"lookup"_s, u"Lisan"_s, u"بلابلا"_s});
    // Nothing is close enough even for a near match, which is status 1 and silence, as with
    // search.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, QString());
    EXPECT_EQ(runCliOn(db.path(), {u"lookup"_s, u"Lisan"_s}).status, 2);
    EXPECT_EQ(runCliOn(db.path(), {u"lookup"_s, u"Nowhere"_s, u"كتب"_s}).status, 2);
}

// Works on the word alone, without a database.
TEST(Lookup, RootsPrintsTheCandidatesBestFirst) {
    const auto r = lexora::testing::runCli({u"roots"_s, u"مكتوب"_s});
    EXPECT_EQ(r.status, 0);
    // The first line is the best guess: مكتوب without its م and و.
    EXPECT_EQ(r.out.section(u'\n', 0, 0), u"كتب"_s);
    EXPECT_LE(r.out.count(u'\n'), 10);
    // A word in Latin letters has no root to offer, and that counts as nothing found rather than
    // as bad use.
    EXPECT_EQ(lexora::testing::runCli({u"roots"_s, u"book"_s}).status, 1);
}

} // namespace
