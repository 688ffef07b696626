// init and copy on files (the server's side is in pg_cli_test.cpp).
#include "dictionary/store/database.h"
#include "dictionary/store/schema.h"
#include "tests/support/cli_runner.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::runCli;
using lexora::testing::TempDatabase;
using ::testing::HasSubstr;

TEST(InitFile, MakesANewEmptyDictionaryFileAndNeverTouchesAnExistingOne) {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"team.mdb"_s);
    const auto made = runCli({u"--db"_s, path, u"init"_s});
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_THAT(made.err.toStdString(), HasSubstr(QDir::toNativeSeparators(path).toStdString()));
    {
        Database db;
        schema::open(db, path);
        for (const char16_t* table : {u"ar2fa", u"fa2ar", u"Lisan", u"Sihah"})
            EXPECT_EQ(schema::rowCount(db, QString::fromUtf16(table)), 0);
    }
    EXPECT_EQ(runCli({u"--db"_s, path, u"post"_s, u"Lisan"_s, u"علم"_s, u"نقيض الجهل"_s}).status,
              0);

    const auto again = runCli({u"--db"_s, path, u"init"_s});
    EXPECT_EQ(again.status, 2);
    EXPECT_THAT(again.err.toStdString(), HasSubstr("already exists"));
    EXPECT_EQ(runCli({u"--db"_s, path, u"list"_s, u"Lisan"_s}).out, u"علم\tنقيض الجهل\n"_s);

    // init makes only the database it is told of.
    qunsetenv("LEXORA_DB");
    const auto unnamed = runCli({u"init"_s});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_THAT(unnamed.err.toStdString(), HasSubstr("--db FILE|URL init"));
}

TEST(CopyFile, AFailedCopyLeavesNoFileBehind) {
    const TempDatabase source({{u"كتاب"_s, u"کتاب"_s}});
    // A headword longer than the tables take, written past the check as
    // another program might have: the copy stops at it.
    source.exec(u"PRAGMA ignore_check_constraints = 1;"
                " INSERT INTO Sihah (id, vag, zvag, tarjome) VALUES (9, hex(zeroblob(150)),"
                " 'x', 'long')"_s);
    QTemporaryDir folder;
    const QString target = folder.filePath(u"copy.mdb"_s);
    const auto failed = runCli({u"copy"_s, source.path(), target});
    EXPECT_EQ(failed.status, 2);
    EXPECT_THAT(failed.err.toStdString(), HasSubstr("nothing was copied"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    EXPECT_EQ(runCli({u"copy"_s, source.path()}).status, 2);
}

// A copy into a file is written under another name and takes the file's
// name only when whole: the folder then holds the copy and nothing else.
TEST(CopyFile, AWholeCopyTakesTheNameAtTheEndAndLeavesNothingElse) {
    const TempDatabase source({{u"كتاب"_s, u"کتاب"_s}}, {{u"خانه"_s, u"بيت"_s}});
    QTemporaryDir folder;
    const QString target = folder.filePath(u"copy.mdb"_s);
    const auto copied = runCli({u"copy"_s, source.path(), target});
    ASSERT_EQ(copied.status, 0) << copied.err.toStdString();
    EXPECT_THAT(copied.err.toStdString(), HasSubstr("into " + target.toStdString() + "."));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"copy.mdb"_s});
    EXPECT_EQ(runCli({u"--db"_s, target, u"list"_s, u"fa2ar"_s}).out, QByteArray("خانه\tبيت\n"));
}
