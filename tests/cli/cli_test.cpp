/*
 * Runs lexora-cli against throwaway dictionaries and checks the three things a caller sees: exit
 * status, standard output and the message on standard error. Status 0 means done, 1 means a
 * look-up found nothing, and 2 means the command was refused or failed. Tests that write go on to
 * query the database file itself, since a good status alone would not prove what was stored. The
 * last two tests leave the throwaway data for the shipped sample: one starts the program as a
 * separate process, the other skips the command line and drives DictionaryStore and ReverseSync
 * directly.
 */
#include "cli/cli.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/support/cli_runner.h"
#include "tests/support/full_disk.h"
#include "tests/support/loose_cases.h"
#include "tests/support/odd_rows.h"
#include "tests/support/temp_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using Result = lexora::testing::CliResult;
using lexora::testing::runCli;
using lexora::testing::runCliOn;

// Each test gets its own new database, so a post in one cannot change what another lists.
class Cli : public ::testing::Test {
protected:
    // The lists fill ar2fa, fa2ar and Lisan in that order; Sihah stays empty. The definition of
    // قلم holds a real tab, backslash and newline to exercise the escaping, and نامه is in fa2ar
    // beforehand so that a synchronisation has an entry to extend as well as entries to create.
    Cli()
        : db({{u"كتاب"_s, u"کتاب، نامه"_s}, {u"قلم"_s, u"قلم\tخودکار\\\n"_s}},
             {{u"نامه"_s, u"رسالة"_s}}, {{u"علم"_s, u"نقيض الجهل"_s}}) {}
    Result cli(const QStringList& args) { return runCliOn(db.path(), args); }
    TempDatabase db;
};

TEST_F(Cli, ListsFiltersAndSearchesAsTheWindowWould) {
    // list order is key order; fields are escaped
    EXPECT_EQ(cli({u"list"_s, u"ar2fa"_s}).out, u"قلم\tقلم\\tخودکار\\\\\\n\nكتاب\tکتاب، نامه\n"_s);
    // The typed ک is the Persian letter and the headword has the Arabic ك; they meet because both
    // are folded before they are compared.
    EXPECT_EQ(cli({u"filter"_s, u"ar2fa"_s, u"کت"_s}).out, u"كتاب\tکتاب، نامه\n"_s);
    // fewer than two characters after trimming: the whole dictionary
    EXPECT_EQ(cli({u"filter"_s, u"ar2fa"_s, u" ک "_s}).out.count(u'\n'), 2);
    // A filter that matches nothing prints nothing at all, not even an empty line.
    EXPECT_EQ(cli({u"filter"_s, u"Lisan"_s, u"zz"_s}).out, QString());

    const Result found = cli({u"search"_s, u"ar2fa"_s, u"ق"_s});
    EXPECT_EQ(found.status, 0);
    EXPECT_TRUE(found.out.startsWith(u"قلم\t"_s));
    // No headword begins with ي, which is status 1 with no output: a script can tell "not found"
    // from the status 2 of a failed command.
    const Result none = cli({u"search"_s, u"ar2fa"_s, u"ي"_s});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, QString());
}

TEST_F(Cli, PostSavesLikeTheWholeListAndSynchronises) {
    // The headword exists already, so its translation is replaced and ar2fa keeps two rows. The
    // new text splits at the Arabic commas into three words: نامه is in fa2ar and gets كتاب
    // appended after " , ", while کتاب and دفتر become new entries there, each translated كتاب.
    EXPECT_EQ(cli({u"post"_s, u"ar2fa"_s, u"كتاب"_s, u"کتاب، نامه، دفتر"_s}).status, 0);
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar ORDER BY id"_s),
              (QStringList{u"نامه|رسالة , كتاب"_s, u"کتاب|كتاب"_s, u"دفتر|كتاب"_s}));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa"_s), u"2"_s);
    // a new headword becomes a new entry; monolingual posts do not synchronise
    EXPECT_EQ(cli({u"post"_s, u"Sihah"_s, u"قرأ"_s, u"نامه"_s}).status, 0);
    // Vag and zvag are joined without a separator: the folded key of قرأ equals the headword, so
    // the word appears twice.
    EXPECT_EQ(db.queryText(u"SELECT vag || zvag FROM Sihah"_s), u"قرأقرأ"_s);
    // Still the three rows the first post left; نامه as a definition in Sihah did not reach fa2ar.
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"3"_s);
}

// Every case is tried with and without --loose against one database holding all the headwords, so
// a case also shows that the other entries do not get in its way.
TEST(CliLoose, TheTableOfLooseCasesThroughFilterAndSearch) {
    TempDatabase::Entries entries;
    for (const auto& c : lexora::testing::kLooseCases)
        entries.push_back({QString::fromUtf16(c.headword), u"-"_s});
    TempDatabase db(entries);
    for (const auto& c : lexora::testing::kLooseCases) {
        const QString typed = QString::fromUtf16(c.typed);
        // The whole printed line, with the "-" given to each entry as its translation.
        const QString line = QString::fromUtf16(c.headword) + u"\t-\n"_s;
        // --loose before or after --db and its file.
        const Result loose = runCliOn(db.path(), {u"--loose"_s, u"filter"_s, u"ar2fa"_s, typed});
        EXPECT_EQ(loose.out.contains(line), c.loose) << typed.toStdString();
        const Result plain = runCliOn(db.path(), {u"filter"_s, u"ar2fa"_s, typed});
        EXPECT_EQ(plain.out.contains(line), c.plain) << typed.toStdString();
    }
    // اب finds أب loosely and ابن exactly.
    TempDatabase two({{u"ابن"_s, u"پسر"_s}, {u"أب"_s, u"پدر"_s}});
    // As written, اب begins only ابن. Once the hamza is disregarded it is the whole of أب too, and
    // the loose search prints that entry alone.
    EXPECT_EQ(runCli({u"--loose"_s, u"--db"_s, two.path(), u"search"_s, u"ar2fa"_s, u"اب"_s}).out,
              u"أب\tپدر\n"_s);
    EXPECT_EQ(runCliOn(two.path(), {u"search"_s, u"ar2fa"_s, u"اب"_s}).out, u"ابن\tپسر\n"_s);
    // --loose widens the match but does not invent one: neither headword begins with اي in any
    // spelling, so the status is still 1.
    EXPECT_EQ(runCliOn(two.path(), {u"--loose"_s, u"search"_s, u"ar2fa"_s, u"اي"_s}).status, 1);
}

TEST(CliGrep, FindsTextInDefinitionsInListOrderAndSaysWhenThereIsNone) {
    TempDatabase db({{u"ماء"_s, u"آب روان"_s}}, {},
                    {{u"موه"_s, u"المَاءُ معروف"_s},
                     {u"بحر"_s, u"الماء الكثير"_s},
                     {u"عين"_s, u"ينبوع الماء\tالجاري"_s}});
    auto grep = [&](const QStringList& extra) { return runCliOn(db.path(), extra); };
    // The first grep builds the index; the lines are list's, in list order.
    const Result hits = grep({u"grep"_s, u"Lisan"_s, u"الماء"_s});
    EXPECT_EQ(hits.status, 0);
    EXPECT_EQ(hits.out, u"بحر\tالماء الكثير\nعين\tينبوع الماء\\tالجاري\n"_s);
    // The third line is موه, whose definition has المَاءُ with vowel marks. The plain grep above
    // passes it by because the marks stand between the letters.
    const Result loose = grep({u"--loose"_s, u"grep"_s, u"Lisan"_s, u"الماء"_s});
    EXPECT_EQ(loose.out.count(u'\n'), 3);
    EXPECT_TRUE(loose.out.contains(u"موه\t"_s));

    const Result none = grep({u"grep"_s, u"Lisan"_s, u"زززز"_s});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, QString());
    // In a bilingual dictionary, the translations.
    EXPECT_EQ(grep({u"grep"_s, u"ar2fa"_s, u"روان"_s}).out, u"ماء\tآب روان\n"_s);
    // Two letters are too few for the index, so this is a refusal with status 2 and a reason, not
    // the status 1 of a search that ran and found nothing.
    const Result tooShort = grep({u"grep"_s, u"Lisan"_s, u"ما"_s});
    EXPECT_EQ(tooShort.status, 2);
    EXPECT_TRUE(tooShort.err.contains(u"3 letters"_s));
    EXPECT_EQ(grep({u"grep"_s, u"Nothing"_s, u"الماء"_s}).status, 2);
    EXPECT_EQ(grep({u"grep"_s, u"Lisan"_s}).status, 2);
}

// These commands work on their arguments alone, so no --db is given.
TEST(CliPure, FoldsAndSplits) {
    EXPECT_EQ(runCli({u"fold"_s, u"گل"_s}).out, u"كييي\u0644\n"_s);
    // The Latin letters and the full stop are dropped but the brackets stay, leaving "کتاب ()".
    // The blank piece between the two commas gives no line of its own.
    EXPECT_EQ(runCli({u"words"_s, u"کتاب (book)، , نامه."_s}).out, u"کتاب ()\nنامه\n"_s);
    EXPECT_EQ(runCli({u"--help"_s}).status, 0);
}

TEST_F(Cli, RefusesBadUseWithOneLineAndStatusTwo) {
    // In turn: no command, an unknown command, an unknown dictionary, a filter without its text,
    // and a post without its translation.
    const std::vector<QStringList> bad = {
        {},
        {u"frobnicate"_s},
        {u"list"_s, u"en2fa"_s},
        {u"filter"_s, u"ar2fa"_s},
        {u"post"_s, u"ar2fa"_s, u"x"_s},
    };
    for (const QStringList& args : bad) {
        const Result r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString();
        // One newline means one line of message, and standard output stays empty so that a pipe
        // never receives an error as data.
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_EQ(r.out, QString());
    }
    const Result missing = runCliOn(db.folder() + u"nothing.mdb"_s, {u"list"_s, u"ar2fa"_s});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(u"does not exist"_s));
}

// An entry another program stored in a form memory cannot hold exactly is
// edited by post, not refused and not added a second time; its headword
// keeps the file's own bytes.
TEST(CliOddRows, PostEditsEachStoredEntry) {
    for (const lexora::testing::OddRow& r : lexora::testing::kOddRows) {
        SCOPED_TRACE(r.name);
        TempDatabase db;
        db.exec(lexora::testing::insertOddRow(r));
        const QString table = QLatin1String(r.table);
        // No WHERE is needed: the odd row is the only one in its table, and a count other than 1
        // would mean that post had added a second.
        const auto stored = [&](const char* expression) {
            return db.queryText(u"SELECT %1 FROM %2"_s.arg(QLatin1String(expression), table));
        };
        // Read before the post. quote() writes a value as an SQL literal, a blob as X'…' and text
        // in quotes, so a headword rewritten as another type would differ even if it looked the
        // same.
        const QString headword = stored("quote(vag)");
        const Result post =
            runCliOn(db.path(), {u"post"_s, table, QString::fromUtf16(r.shown), u"جديد"_s});
        EXPECT_EQ(post.err, QString());
        EXPECT_EQ(post.status, 0);
        EXPECT_EQ(stored("count(*)"), u"1"_s);
        EXPECT_EQ(stored("tarjome"), u"جديد"_s);
        EXPECT_EQ(stored("quote(vag)"), headword);
    }
}

// import --sync is all or nothing: when a write of the synchronisation
// fails, nothing of the import is in the file, and the message says so
// without claiming the entry was saved.
TEST(CliImport, ASyncedImportThatFailsSaysOnlyThatNothingWasWritten) {
    TempDatabase db({{u"قلم"_s, u"خودکار"_s}}, {{u"نامه"_s, u"رسالة"_s}});
    // The trigger sits on fa2ar, not ar2fa, so the entry itself can be written and the failure
    // comes from the synchronisation that follows it.
    db.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON fa2ar WHEN new.vag='بد' "
            "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"_s);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"words.txt"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u"خوب\tجيد\nسيء\tخراب، بد، زشت\n"_s.toUtf8());
    f.close();
    const Result r = runCliOn(db.path(), {u"import"_s, u"--sync"_s, u"ar2fa"_s, file});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, u"lexora-cli: "_s + file +
                         u", line 2: The entry “سيء” was not saved in ar2fa: fa2ar could not be "
                         "kept in step with it, as the entry “بد” was refused (fa2ar: the "
                         "database refused the entry: refused by test.); nothing was imported.\n"_s)
        << r.err.toStdString();
    // Neither خوب from the good line nor anything derived from it remains; both tables hold just
    // their first rows.
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM ar2fa"_s), QStringList{u"قلم|خودکار"_s});
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar"_s), QStringList{u"نامه|رسالة"_s});
}

// The same on a disk that fills part-way through: the file is unchanged
// and no message says that anything was saved.
TEST(CliImport, ASyncedImportOnAFullDiskLeavesTheFileAndSaysNothingWasSaved) {
    LEXORA_FULL_DISK(disk, 1024);
    TempDatabase db({{u"قلم"_s, u"خودکار"_s}}, {{u"نامه"_s, u"رسالة"_s}});
    const QString copy = disk.path(u"Lexora.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), copy));
    QTemporaryDir dir;
    const QString file = dir.filePath(u"words.txt"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Thousands of long, distinct entries, each with two translations, so that the import needs
    // far more pages than the file already has.
    for (int i = 0; i < 6000; ++i)
        f.write(u"كلمة%1\tترجمة%1 طويلة بعض الشيء لتملأ الصفحات، معنى%1\n"_s.arg(i).toUtf8());
    f.close();
    QFile source(copy);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The copy and this snapshot are taken before the disk is filled, as the copy itself needs
    // room.
    const QByteArray before = source.readAll();
    source.close();
    disk.fill();
    const Result r = runCliOn(copy, {u"import"_s, u"--sync"_s, u"ar2fa"_s, file});
    disk.unfill();
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(u"is full"_s)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"nothing"_s)) << r.err.toStdString();
    // These two phrases would claim a partial success, which is untrue once everything has been
    // rolled back.
    EXPECT_FALSE(r.err.contains(u"was saved in"_s)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(u"carried over"_s)) << r.err.toStdString();
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Compares bytes rather than rows, so any page left changed by the rollback would show too.
    EXPECT_EQ(source.readAll(), before);
}

// The installed program finds data/Lexora.mdb beside itself.
TEST(CliProgram, ReadsTheSampleDatabaseBesideIt) {
    // No --db is passed, so the program has to find the database by its own location.
    const lexora::testing::ProcessOutcome r = lexora::testing::runProcess(
        QStringLiteral(LEXORA_CLI), {u"search"_s, u"ar2fa"_s, u"كتاب"_s});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(u"كتاب\t"_s));
}

// The shipped sample dictionaries agree with each other exactly as the
// synchronisation leaves them: saving any bilingual entry again changes nothing.
TEST(SampleDatabase, IsAFixedPointOfTheSynchronisation) {
    // Works on a copy because the loop below posts to every row, and the shipped file must stay as
    // it is.
    QTemporaryDir dir;
    const QString copy = dir.path() + u"/Lexora.mdb"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_SAMPLE_DB), copy));
    lexora::DictionaryStore store;
    store.open(copy);
    // Lower bounds, so that an empty or truncated sample cannot pass by having nothing to change.
    EXPECT_GE(store.ADOTable2.rowCount(), 150);
    EXPECT_GE(store.ADOTable3.rowCount(), 150);
    EXPECT_GE(store.ADOTable5.rowCount(), 20);
    EXPECT_GE(store.ADOTable6.rowCount(), 20);

    // Takes the rows in display order with five text columns each, so a changed translation, a new
    // row and a changed order all make the lists differ.
    auto snapshot = [&](lexora::TableDataset& t) {
        QStringList rows;
        for (int i = 0; i < t.displayCount(); ++i) {
            const lexora::Row& r = t.rowAt(i);
            rows << r.text(lexora::Column::Vag) + u'|' + r.text(lexora::Column::Zvag) + u'|' +
                        r.text(lexora::Column::Tarjome) + u'|' + r.text(lexora::Column::Flaq) +
                        u'|' + r.text(lexora::Column::Cat);
        }
        return rows;
    };
    const QStringList ar = snapshot(store.ADOTable2), fa = snapshot(store.ADOTable3);
    lexora::ReverseSync sync;
    // Attached after the first snapshots and before any post. It is given both tables because a
    // save in either one has to be carried to the other.
    sync.attach(store.ADOTable2, store.ADOTable3);
    for (lexora::TableDataset* t : {&store.ADOTable2, &store.ADOTable3}) {
        for (int i = 0; i < t->displayCount(); ++i) {
            // Edit and post act on the current row, so the move comes first. Nothing is altered
            // between them: any difference afterwards is the work of the synchronisation.
            t->moveTo(i);
            t->edit();
            t->post();
        }
    }
    EXPECT_EQ(snapshot(store.ADOTable2), ar);
    EXPECT_EQ(snapshot(store.ADOTable3), fa);
}

} // namespace
