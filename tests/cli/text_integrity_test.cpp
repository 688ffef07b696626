// Text the file could not keep as memory holds it is refused on every way in,
// and what is stored reads back as it was written.
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "tests/support/cli_runner.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_database.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

using lexora::testing::errorOf;

namespace {

struct Bad {
    const char* what;
    QString headword;
    QString translation;
    QString named; // what the error must say
};

std::vector<Bad> badEntries() {
    const QString high(QChar(0xD83D)), low(QChar(0xDE00));
    return {
        {"a NUL hiding 1,000 letters from the length check",
         u"a"_s + QChar(0) + QString(1000, u'b'), u"x"_s,
         u"the headword holds a NUL character (U+0000)"_s},
        {"a NUL in a translation", u"قلم"_s, u"خود"_s + QChar(0) + u"کار"_s,
         u"the translation holds a NUL character (U+0000)"_s},
        {"a first half alone before a letter", u"ق"_s + high + u"م"_s, u"x"_s,
         u"the headword holds half of a surrogate pair (U+D83D)"_s},
        {"a second half alone in a translation", u"قلم"_s, u"نامه، "_s + low,
         u"the translation holds half of a surrogate pair (U+DE00)"_s},
        {"a first half at the very end", u"قلم"_s, u"نامه"_s + high,
         u"the translation holds half of a surrogate pair (U+D83D)"_s},
    };
}

} // namespace

TEST(TextIntegrity, NulAndLoneSurrogatesAreRefusedOnPostAndImport) {
    TempDatabase db({{u"كتاب"_s, u"نامه"_s}}, {{u"نامه"_s, u"كتاب"_s}});
    const QStringList ar2fa = db.queryRows(u"SELECT vag, tarjome FROM ar2fa"_s);
    const QStringList fa2ar = db.queryRows(u"SELECT vag, tarjome FROM fa2ar"_s);
    for (const Bad& bad : badEntries()) {
        SCOPED_TRACE(bad.what);
        const lexora::testing::CliResult post = lexora::testing::runCli(
            {u"--db"_s, db.path(), u"post"_s, u"ar2fa"_s, bad.headword, bad.translation});
        EXPECT_EQ(post.status, 2);
        EXPECT_TRUE(post.err.contains(u"ar2fa: "_s + bad.named)) << post.err.toStdString();
        for (const bool sync : {false, true}) {
            const QString why = errorOf([&] {
                lexora::import::importEntries(
                    db.path(), u"ar2fa"_s,
                    {{u"قلم"_s, u"خودکار"_s, 1}, {bad.headword, bad.translation, 2}},
                    {.sync = sync});
            });
            EXPECT_TRUE(why.startsWith(u"line 2: "_s) && why.contains(bad.named))
                << why.toStdString();
        }
        EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM ar2fa"_s), ar2fa);
        EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar"_s), fa2ar);
    }
}

// A translation word cut to its last 99 units must not begin with the second
// half of a pair: the file would then hold another text than memory, and
// after a restart each repost would append the word again.
TEST(TextIntegrity, AWordCutAtAPairIsStoredWholeAndRepostsAddNothing) {
    TempDatabase db;
    const QString pair = QString::fromUcs4(U"\U0001D400");
    const QString word = pair + QString(98, u'\u0628');
    for (int restart = 0; restart < 3; ++restart) {
        const auto post = lexora::testing::runCli(
            {u"--db"_s, db.path(), u"post"_s, u"ar2fa"_s, u"قلم"_s, u"\u0627"_s + word});
        ASSERT_EQ(post.status, 0) << post.err.toStdString();
    }
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar"_s), QStringList{word + u"|قلم"_s});
}

// Arguments are bytes: one that is not UTF-8 (here an encoded lone
// surrogate, ED A0 80) is refused before anything is opened.
TEST(TextIntegrity, CliArgumentsThatAreNotUtf8AreRefused) {
    TempDatabase db;
    QProcess p;
    p.start(u"/bin/sh"_s,
            {u"-c"_s, u"exec \"$0\" --db \"$1\" post ar2fa \"$(printf 'a\\355\\240\\200')\" x"_s,
             QStringLiteral(LEXORA_CLI), db.path()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              u"lexora-cli: argument 5 is not valid UTF-8 text (byte 2 is not part of a "
              "character); nothing was done.\n"_s);
    EXPECT_TRUE(db.queryRows(u"SELECT vag FROM ar2fa"_s).isEmpty());
}
