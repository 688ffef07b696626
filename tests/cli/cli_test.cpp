#include "cli/cli.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/support/cli_runner.h"
#include "tests/support/loose_cases.h"
#include "tests/support/temp_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

using Result = lexora::testing::CliResult;

Result run(const QStringList& args, bool terminal = false) {
    return lexora::testing::runCli(args, terminal);
}

class Cli : public ::testing::Test {
protected:
    Cli()
        : db({{u"كتاب"_s, u"کتاب، نامه"_s}, {u"قلم"_s, u"قلم\tخودکار\\\n"_s}},
             {{u"نامه"_s, u"رسالة"_s}}, {{u"علم"_s, u"نقيض الجهل"_s}}) {}
    Result cli(QStringList args) { return run(QStringList{u"--db"_s, db.path()} + args); }
    TempDatabase db;
};

TEST_F(Cli, ListsFiltersAndSearchesAsTheWindowWould) {
    // list order is key order; fields are escaped
    EXPECT_EQ(cli({u"list"_s, u"ar2fa"_s}).out, u"قلم\tقلم\\tخودکار\\\\\\n\nكتاب\tکتاب، نامه\n"_s);
    EXPECT_EQ(cli({u"filter"_s, u"ar2fa"_s, u"کت"_s}).out, u"كتاب\tکتاب، نامه\n"_s);
    // fewer than two characters after trimming: the whole dictionary
    EXPECT_EQ(cli({u"filter"_s, u"ar2fa"_s, u" ک "_s}).out.count(u'\n'), 2);
    EXPECT_EQ(cli({u"filter"_s, u"Lisan"_s, u"zz"_s}).out, QString());

    const Result found = cli({u"search"_s, u"ar2fa"_s, u"ق"_s});
    EXPECT_EQ(found.status, 0);
    EXPECT_TRUE(found.out.startsWith(u"قلم\t"_s));
    const Result none = cli({u"search"_s, u"ar2fa"_s, u"ي"_s});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, QString());
}

TEST_F(Cli, PostSavesLikeTheWholeListAndSynchronises) {
    EXPECT_EQ(cli({u"post"_s, u"ar2fa"_s, u"كتاب"_s, u"کتاب، نامه، دفتر"_s}).status, 0);
    EXPECT_EQ(db.queryRows(u"SELECT vag, tarjome FROM fa2ar ORDER BY id"_s),
              (QStringList{u"نامه|رسالة , كتاب"_s, u"کتاب|كتاب"_s, u"دفتر|كتاب"_s}));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa"_s), u"2"_s);
    // a new headword becomes a new entry; monolingual posts do not synchronise
    EXPECT_EQ(cli({u"post"_s, u"Sihah"_s, u"قرأ"_s, u"نامه"_s}).status, 0);
    EXPECT_EQ(db.queryText(u"SELECT vag || zvag FROM Sihah"_s), u"قرأقرأ"_s);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM fa2ar"_s), u"3"_s);
}

TEST(CliLoose, TheTableOfLooseCasesThroughFilterAndSearch) {
    TempDatabase::Entries entries;
    for (const auto& c : lexora::testing::kLooseCases)
        entries.push_back({QString::fromUtf16(c.headword), u"-"_s});
    TempDatabase db(entries);
    for (const auto& c : lexora::testing::kLooseCases) {
        const QString typed = QString::fromUtf16(c.typed);
        const QString line = QString::fromUtf16(c.headword) + u"\t-\n"_s;
        // --loose before or after --db and its file.
        const Result loose =
            run({u"--db"_s, db.path(), u"--loose"_s, u"filter"_s, u"ar2fa"_s, typed});
        EXPECT_EQ(loose.out.contains(line), c.loose) << typed.toStdString();
        const Result plain = run({u"--db"_s, db.path(), u"filter"_s, u"ar2fa"_s, typed});
        EXPECT_EQ(plain.out.contains(line), c.plain) << typed.toStdString();
    }
    // The search: أب, not ابن, for اب.
    TempDatabase two({{u"ابن"_s, u"پسر"_s}, {u"أب"_s, u"پدر"_s}});
    EXPECT_EQ(run({u"--loose"_s, u"--db"_s, two.path(), u"search"_s, u"ar2fa"_s, u"اب"_s}).out,
              u"أب\tپدر\n"_s);
    EXPECT_EQ(run({u"--db"_s, two.path(), u"search"_s, u"ar2fa"_s, u"اب"_s}).out, u"ابن\tپسر\n"_s);
    EXPECT_EQ(run({u"--db"_s, two.path(), u"--loose"_s, u"search"_s, u"ar2fa"_s, u"اي"_s}).status,
              1);
}

TEST(CliGrep, FindsTextInDefinitionsInListOrderAndSaysWhenThereIsNone) {
    TempDatabase db({{u"ماء"_s, u"آب روان"_s}}, {},
                    {{u"موه"_s, u"المَاءُ معروف"_s},
                     {u"بحر"_s, u"الماء الكثير"_s},
                     {u"عين"_s, u"ينبوع الماء\tالجاري"_s}});
    auto grep = [&](QStringList extra) { return run(QStringList{u"--db"_s, db.path()} + extra); };
    // The first grep builds the index; the lines are list's, in list order.
    const Result hits = grep({u"grep"_s, u"Lisan"_s, u"الماء"_s});
    EXPECT_EQ(hits.status, 0);
    EXPECT_EQ(hits.out, u"بحر\tالماء الكثير\nعين\tينبوع الماء\\tالجاري\n"_s);
    const Result loose = grep({u"--loose"_s, u"grep"_s, u"Lisan"_s, u"الماء"_s});
    EXPECT_EQ(loose.out.count(u'\n'), 3);
    EXPECT_TRUE(loose.out.contains(u"موه\t"_s));

    const Result none = grep({u"grep"_s, u"Lisan"_s, u"زززز"_s});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, QString());
    // In a bilingual dictionary, the translations.
    EXPECT_EQ(grep({u"grep"_s, u"ar2fa"_s, u"روان"_s}).out, u"ماء\tآب روان\n"_s);
    const Result tooShort = grep({u"grep"_s, u"Lisan"_s, u"ما"_s});
    EXPECT_EQ(tooShort.status, 2);
    EXPECT_TRUE(tooShort.err.contains(u"3 letters"_s));
    EXPECT_EQ(grep({u"grep"_s, u"Nothing"_s, u"الماء"_s}).status, 2);
    EXPECT_EQ(grep({u"grep"_s, u"Lisan"_s}).status, 2);
}

TEST(CliPure, FoldsAndSplits) {
    EXPECT_EQ(run({u"fold"_s, u"گل"_s}).out, u"كييي\u0644\n"_s);
    EXPECT_EQ(run({u"words"_s, u"کتاب (book)، , نامه."_s}).out, u"کتاب ()\nنامه\n"_s);
    EXPECT_EQ(run({u"--help"_s}).status, 0);
}

TEST_F(Cli, RefusesBadUseWithOneLineAndStatusTwo) {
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
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_EQ(r.out, QString());
    }
    const Result missing = run({u"--db"_s, db.folder() + u"nothing.mdb"_s, u"list"_s, u"ar2fa"_s});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(u"does not exist"_s));
}

// The installed program finds data/Lexora.mdb beside itself.
TEST(CliProgram, ReadsTheSampleDatabaseBesideIt) {
    QProcess p;
    p.start(QStringLiteral(LEXORA_CLI), {u"search"_s, u"ar2fa"_s, u"كتاب"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).startsWith(u"كتاب\t"_s));
}

// The shipped sample dictionaries agree with each other exactly as the
// synchronisation leaves them: saving any bilingual entry again changes nothing.
TEST(SampleDatabase, IsAFixedPointOfTheSynchronisation) {
    QTemporaryDir dir;
    const QString copy = dir.path() + u"/Lexora.mdb"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_SAMPLE_DB), copy));
    lexora::DictionaryStore store;
    store.open(copy);
    EXPECT_GE(store.ADOTable2.rowCount(), 150);
    EXPECT_GE(store.ADOTable3.rowCount(), 150);
    EXPECT_GE(store.ADOTable5.rowCount(), 20);
    EXPECT_GE(store.ADOTable6.rowCount(), 20);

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
    sync.attach(store.ADOTable2, store.ADOTable3);
    for (lexora::TableDataset* t : {&store.ADOTable2, &store.ADOTable3}) {
        for (int i = 0; i < t->displayCount(); ++i) {
            t->moveTo(i);
            t->edit();
            t->post();
        }
    }
    EXPECT_EQ(snapshot(store.ADOTable2), ar);
    EXPECT_EQ(snapshot(store.ADOTable3), fa);
}

} // namespace
