// lexora-cli answers search, filter and list itself, without Qt, and hands
// everything else to lexora-cli-full. Whole processes: the answer must be
// the full program's byte for byte, and what the quick path cannot vouch for
// must reach the full program. A copy of lexora-cli standing alone, with no
// lexora-cli-full beside it, shows which of the two answered.
#include "tests/support/cli_runner.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using lexora::testing::runProcess;
using Outcome = lexora::testing::ProcessOutcome;

std::string shown(const QStringList& args) {
    return args.join(u' ').toStdString();
}

class QuickLookup : public ::testing::Test {
protected:
    void SetUp() override {
        lone = alone.path() + u"/lexora-cli"_s;
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_CLI), lone));
        // The full program switches a file it opens for writing to WAL; one
        // it has opened before is so.
        db.exec(u"PRAGMA journal_mode=WAL"_s);
        // Text another program stored damaged reads as the window shows it.
        db.exec(u"INSERT INTO Lisan (vag, zvag, tarjome) "
                "VALUES ('تالف', 'تالف', CAST(x'41ff42e0a0' AS TEXT))"_s);
    }

    TempDatabase db{{{u"پدر"_s, u"أب"_s},
                     {u"كتاب"_s, u"کتاب، نامه"_s},
                     {u"كتابخانه"_s, u"tab\there, line\nend\r, back\\slash"_s},
                     {u"\uFEFFعلامت"_s, u"😀 خارج از صفحهٔ پایه"_s},
                     {u"--خط"_s, u"خط تیره"_s},
                     {u"a_b%c"_s, u"Latin"_s},
                     {u"ABC"_s, u"upper"_s}},
                    {{u"پدر"_s, u"والد"_s}},
                    {{u"گل"_s, u"الورد"_s}, {u"قمر"_s, u"القمر"_s}}};
    QTemporaryDir alone;
    QString lone;
};

TEST_F(QuickLookup, AnswersAloneAsTheFullProgramDoes) {
    const QStringList on = {u"--db"_s, db.path()};
    const std::vector<QStringList> cases = {
        on + QStringList{u"search"_s, u"ar2fa"_s, u"پد"_s},     // Persian letters fold
        on + QStringList{u"search"_s, u"ar2fa"_s, u"كتابخ"_s},  // escapes in both fields
        on + QStringList{u"search"_s, u"ar2fa"_s, u"\uFEFF"_s}, // a mark of its own
        on + QStringList{u"search"_s, u"ar2fa"_s, u"ی"_s},      // none: status 1
        on + QStringList{u"search"_s, u"ar2fa"_s, u""_s},       // no empty key
        {u"search"_s, u"--db="_s + db.path(), u"ar2fa"_s, u"--"_s, u"--خ"_s},
        on + QStringList{u"search"_s, u"Sihah"_s, u"ک"_s},
        on + QStringList{u"search"_s, u"Lisan"_s, u"تا"_s}, // damaged text
        on + QStringList{u"list"_s, u"ar2fa"_s},
        on + QStringList{u"list"_s, u"Lisan"_s},
        on + QStringList{u"list"_s, u"fa2ar"_s},
        on + QStringList{u"filter"_s, u"ar2fa"_s, u"تا"_s},
        on + QStringList{u"filter"_s, u"ar2fa"_s, u" پ "_s}, // one letter: the whole list
        on + QStringList{u"filter"_s, u"ar2fa"_s, u"😀"_s},   // two UTF-16 units
        on + QStringList{u"filter"_s, u"ar2fa"_s, u"دپ"_s},  // folded: no match
        on + QStringList{u"filter"_s, u"ar2fa"_s, u"_b%"_s}, // LIKE's own wildcards
        on + QStringList{u"filter"_s, u"ar2fa"_s, u"bc"_s},  // ASCII case
        on + QStringList{u"filter"_s, u"Lisan"_s, u"ال"_s},
        // A word as met in text: by its loose spelling, its form, its root.
        on + QStringList{u"lookup"_s, u"ar2fa"_s, u"بالكتاب"_s, u"--why"_s},
        on + QStringList{u"lookup"_s, u"--why"_s, u"ar2fa"_s, u"كِتاب"_s},
        on + QStringList{u"lookup"_s, u"ar2fa"_s, u" كتاب "_s},
        on + QStringList{u"lookup"_s, u"fa2ar"_s, u"پدرها"_s, u"--why"_s},
        on + QStringList{u"lookup"_s, u"Lisan"_s, u"والقمر"_s, u"--why"_s},
        on +
            QStringList{u"lookup"_s, u"ar2fa"_s, u"\uFEFFعلامت"_s, u"--why"_s}, // a mark of its own
    };
    for (const QStringList& args : cases) {
        const Outcome quick = runProcess(lone, args);
        const Outcome full = runProcess(QStringLiteral(LEXORA_CLI_FULL), args);
        EXPECT_EQ(quick.err, QString()) << shown(args);
        EXPECT_EQ(quick.status, full.status) << shown(args);
        EXPECT_EQ(quick.out, full.out) << shown(args);
    }
    // The full program's answers are what these should be.
    EXPECT_EQ(runProcess(lone, cases[1]).out,
              "كتابخانه\ttab\\there, line\\nend\\r, back\\\\slash\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[2]).out, "\xEF\xBB\xBF\uFEFFعلامت\t😀 خارج از صفحهٔ پایه\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[3]).status, 1);
    EXPECT_EQ(runProcess(lone, cases[7]).out, "تالف\tA\uFFFDB\uFFFD\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[12]).out.count('\n'), 7);
    EXPECT_EQ(runProcess(lone, cases[15]).out, "ABC\tupper\na_b%c\tLatin\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[16]).out, "ABC\tupper\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[18]).out, "كتاب\tکتاب، نامه\tform كتاب\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[19]).out, "كتاب\tکتاب، نامه\tloose\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[21]).out, "پدر\tوالد\tform پدر\n"_ba);
    EXPECT_EQ(runProcess(lone, cases[23]).out,
              "\xEF\xBB\xBF\uFEFFعلامت\t😀 خارج از صفحهٔ پایه\texact\n"_ba);
}

// Each of these reaches lexora-cli-full: alone, the copy says it cannot
// start it; with the full program beside it, the answer is the full one.
TEST_F(QuickLookup, LeavesTheRestToTheFullProgram) {
    TempDatabase journal({{u"كتاب"_s, u"کتاب"_s}}), noIndex({{u"كتاب"_s, u"کتاب"_s}}),
        oldKeys({{u"كتاب"_s, u"کتاب"_s}});
    journal.exec(u"PRAGMA journal_mode=DELETE"_s);
    noIndex.exec(u"PRAGMA journal_mode=WAL; DROP INDEX ar2fa_zvag"_s);
    oldKeys.exec(u"PRAGMA journal_mode=WAL; PRAGMA user_version=0"_s);
    const QStringList on = {u"--db"_s, db.path()};
    const std::vector<QStringList> cases = {
        on + QStringList{u"--loose"_s, u"search"_s, u"ar2fa"_s, u"كتاب"_s},
        on + QStringList{u"--loose"_s, u"filter"_s, u"ar2fa"_s, u"كتاب"_s},
        on + QStringList{u"export"_s, u"Lisan"_s},
        on + QStringList{u"search"_s, u"ar2fa"_s},
        on + QStringList{u"list"_s, u"ar2fa"_s, u"x"_s},
        on + QStringList{u"list"_s, u"lisan"_s},
        on + QStringList{u"fold"_s, u"پ"_s},
        // Nothing the index holds: Hunspell, every key and the nearest
        // spellings are the full program's.
        on + QStringList{u"lookup"_s, u"ar2fa"_s, u"ظظظظظ"_s},
        on + QStringList{u"lookup"_s, u"ar2fa"_s},
        on + QStringList{u"lookup"_s, u"ar2fa"_s, u"--"_s, u"كتاب"_s},
        {u"--db"_s, journal.path(), u"search"_s, u"ar2fa"_s, u"كتاب"_s},
        {u"--db"_s, noIndex.path(), u"list"_s, u"ar2fa"_s},
        {u"--db"_s, oldKeys.path(), u"filter"_s, u"ar2fa"_s, u"كتا"_s},
        {u"--db"_s, db.folder() + u"missing.mdb"_s, u"search"_s, u"ar2fa"_s, u"كتاب"_s},
        {u"--db"_s, db.folder(), u"list"_s, u"ar2fa"_s},
    };
    for (const QStringList& args : cases) {
        const Outcome quick = runProcess(lone, args);
        EXPECT_EQ(quick.status, 2) << shown(args);
        EXPECT_TRUE(quick.err.contains(u"cannot start "_s + lone + u"-full"_s))
            << shown(args) << ": " << quick.err.toStdString();
        EXPECT_EQ(quick.out, QByteArray()) << shown(args);

        const Outcome full = runProcess(QStringLiteral(LEXORA_CLI_FULL), args);
        const Outcome handedOn = runProcess(QStringLiteral(LEXORA_CLI), args);
        EXPECT_EQ(handedOn.status, full.status) << shown(args);
        EXPECT_EQ(handedOn.out, full.out) << shown(args);
        EXPECT_EQ(handedOn.err, full.err) << shown(args);
    }
}

// The quick program is the command users run for a look-up: it loads no Qt
// library, only SQLite and the C++ runtime.
TEST(QuickLookupProgram, LoadsNoQt) {
    const Outcome needed = runProcess(u"readelf"_s, {u"-d"_s, QStringLiteral(LEXORA_CLI)});
    ASSERT_EQ(needed.status, 0) << needed.err.toStdString();
    EXPECT_TRUE(needed.out.contains("libsqlite3")) << needed.out.toStdString();
    EXPECT_FALSE(needed.out.contains("libQt")) << needed.out.toStdString();
}

// Without --db both programs take the database from one rule: an installed
// copy (the marker beside it) looks under $XDG_DATA_HOME, or under $HOME,
// cleaned, when that is not an absolute path.
TEST(QuickLookupProgram, FindsTheDefaultDatabaseAsTheFullProgramDoes) {
    QTemporaryDir quickFolder, fullFolder, home;
    const QString quick = quickFolder.path() + u"/lexora-cli"_s;
    const QString full = fullFolder.path() + u"/lexora-cli-full"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_CLI), quick));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_CLI_FULL), full));
    for (const QString& folder : {quickFolder.path(), fullFolder.path()}) {
        QFile marker(folder + u"/lexora-installed"_s);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    TempDatabase db({{u"كتاب"_s, u"کتاب، نامه"_s}});
    db.exec(u"PRAGMA journal_mode=WAL"_s);
    ASSERT_TRUE(QDir().mkpath(home.path() + u"/.local/share/lexora/data"_s));
    ASSERT_TRUE(QFile::copy(db.path(), home.path() + u"/.local/share/lexora/data/Lexora.mdb"_s));

    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home.path() + u"//./shelf/.."_s));
    qputenv("XDG_DATA_HOME", "share");
    const QStringList args = {u"search"_s, u"ar2fa"_s, u"كتا"_s};
    const Outcome fromQuick = runProcess(quick, args);
    const Outcome fromFull = runProcess(full, args);
    qputenv("HOME", savedHome);
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);

    EXPECT_EQ(fromQuick.err, QString()) << "the copy standing alone answered";
    EXPECT_EQ(fromQuick.status, 0);
    EXPECT_EQ(fromQuick.out, "كتاب\tکتاب، نامه\n"_ba);
    EXPECT_EQ(fromFull.out, fromQuick.out) << fromFull.err.toStdString();
    EXPECT_EQ(fromFull.status, fromQuick.status);
}

// A disk that fills after part of a long list was written: the lines already
// out cannot be handed over, so the quick path reports the failure itself,
// in the full program's words.
TEST(QuickLookupOutput, ADiskThatFillsPartWaySaysSoAsTheFullProgramDoes) {
    LEXORA_FULL_DISK(disk, 128);
    TempDatabase::Entries many;
    for (int i = 0; i < 4000; ++i)
        many.push_back(
            {u"كلمة%1"_s.arg(i),
             u"ترجمه‌ای نسبتاً بلند برای پر کردن دیسک %1"_s.arg(
                 i)});
    TempDatabase db(many);
    db.exec(u"PRAGMA journal_mode=WAL"_s);
    QTemporaryDir alone;
    const QString lone = alone.path() + u"/lexora-cli"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_CLI), lone));
    const QStringList args = {u"--db"_s, db.path(), u"list"_s, u"ar2fa"_s};
    const QString out = disk.path(u"list.tsv"_s);
    const Outcome quick = runProcess(lone, args, out);
    EXPECT_GT(QFileInfo(out).size(), 0) << "part of the list was written";
    QFile::remove(out);
    const Outcome full = runProcess(QStringLiteral(LEXORA_CLI_FULL), args, out);
    EXPECT_EQ(quick.status, 2);
    EXPECT_EQ(quick.err, u"lexora-cli: cannot write to standard output: the disk is full (No "
                         "space left on device)\n"_s);
    EXPECT_EQ(quick.err, full.err);
}

// A copy of a dictionary whose pages in the middle are zeroed fails part-way
// through a long list: the lines before the damage are out, and both
// programs say so in the same words, with the same status.
TEST(QuickLookupOutput, ADamagedFileThatFailsPartWayIsReportedInOneWording) {
    TempDatabase db;
    db.exec(
        u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
        "INSERT INTO ar2fa (vag, zvag, tarjome) SELECT printf('كلمة%04d', i), "
        "printf('كلمة%04d', i), 'ترجمه‌ای نسبتاً بلند برای پر کردن صفحه‌ها ' || i FROM n"_s);
    db.exec(u"PRAGMA journal_mode=WAL; PRAGMA wal_checkpoint(TRUNCATE)"_s);
    const qint64 page = db.queryText(u"PRAGMA page_size"_s).toLongLong();
    QFile file(db.path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 pages = file.size() / page;
    ASSERT_GT(pages, 20);
    file.seek(page * (pages * 7 / 10));
    file.write(QByteArray(int(page * 2), '\0'));
    file.close();

    // A copy standing alone answers itself or says it cannot go on.
    QTemporaryDir alone;
    const QString lone = alone.path() + u"/lexora-cli"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_CLI), lone));
    const QStringList args = {u"--db"_s, db.path(), u"list"_s, u"ar2fa"_s};
    const Outcome quick = runProcess(lone, args);
    const Outcome full = runProcess(QStringLiteral(LEXORA_CLI_FULL), args);
    EXPECT_GT(quick.out.size(), 0) << "the damage lies after the first lines";
    EXPECT_EQ(quick.status, 2);
    EXPECT_TRUE(quick.err.startsWith(u"lexora-cli: reading "_s + db.path() +
                                     u" failed after part of the entries were written: "_s))
        << quick.err.toStdString();
    EXPECT_EQ(quick.err, full.err);
    EXPECT_EQ(quick.status, full.status);
    EXPECT_EQ(quick.out, full.out);
}

} // namespace
