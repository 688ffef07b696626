// The window on a dictionary shared on a PostgreSQL server: the server named
// where the user sees it, never its connection string; a role that may only
// read gets the read-only mode; a password on the command line is warned of.
#include "app/main_form.h"
#include "cli/cli.h"
#include "dictionary/import/access_reader.h"
#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "tests/support/cli_runner.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/temp_database.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::app::TMainForm;
using lexora::platform::Dialogs;
using lexora::testing::pgCluster;
using lexora::testing::runCli;
using lexora::testing::TempDatabase;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

// A server database holding a few entries, copied from a file.
QString sharedDictionary(const QString& name) {
    pgCluster().createDatabase(name);
    const TempDatabase file({{u"كتاب"_s, u"کتاب"_s}, {u"قلم"_s, u"خودکار"_s}},
                            {{u"خانه"_s, u"بيت"_s}}, {{u"كتب"_s, u"الكتاب معروف"_s}},
                            {{u"قلم"_s, u"القلم"_s}});
    const auto copied = runCli({u"copy"_s, file.path(), pgCluster().uri(name)});
    EXPECT_EQ(copied.status, 0) << s(copied.err);
    return pgCluster().socketDir() + u'/' + name;
}

class PgWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogs::reset();
        Dialogs::setTesting(true);
    }
    void TearDown() override {
        form.reset();
        Dialogs::reset();
    }

    // The window over the server database `where`, its settings in a folder
    // of the test's own.
    TMainForm& open(const QString& where) {
        UserFiles files;
        files.settingsFolder = settings.path() + u'/';
        files.database = where;
        files.besideProgram = true;
        form = std::make_unique<TMainForm>(settings.path() + u'/',
                                           QCoreApplication::applicationFilePath(), files);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    QTemporaryDir settings;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(PgWindow, ARoleThatMayOnlyReadLooksUpButCannotEdit) {
    const QString shown = sharedDictionary(u"window_shared"_s);
    pgCluster().createReadOnlyRole(u"window_reader"_s, u"window_shared"_s);
    TMainForm& w = open(pgCluster().uri(u"window_shared"_s, u"window_reader"_s));

    EXPECT_THAT(s(w.windowTitle()), HasSubstr(s(shown)));
    EXPECT_THAT(s(w.windowTitle()), Not(HasSubstr("postgresql:")));
    ASSERT_NE(w.DBGrid1->dataSource()->dataset(), nullptr);
    EXPECT_FALSE(w.DBGrid1->dataSource()->dataset()->text(u"vag").isEmpty());

    // The start says once that the dictionary may only be read, naming it.
    const auto notes = Dialogs::shown();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].kind, Dialogs::Kind::Information);
    EXPECT_THAT(s(notes[0].text), HasSubstr(s(shown)));
    EXPECT_THAT(s(notes[0].text), Not(HasSubstr("postgresql:")));

    // Edit mode is refused with the same name, and stays off.
    w.N12->trigger();
    EXPECT_FALSE(w.N12->isChecked());
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    const auto after = Dialogs::shown();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].kind, Dialogs::Kind::Error);
    EXPECT_THAT(s(after[1].text), HasSubstr(s(shown)));
    EXPECT_EQ(pgCluster().queryText(u"SELECT count(*) FROM ar2fa"_s, u"window_shared"_s), u"2"_s);
}

TEST_F(PgWindow, AnEditorSeesTheServerInTheCaptionAndMayEdit) {
    const QString shown = sharedDictionary(u"window_edited"_s);
    TMainForm& w = open(pgCluster().uri(u"window_edited"_s));
    EXPECT_THAT(s(w.windowTitle()), HasSubstr(s(shown)));
    w.N12->trigger();
    EXPECT_TRUE(w.N12->isChecked());
    EXPECT_TRUE(Dialogs::shown().isEmpty());
}

// The program itself, started as a user starts it: --db with a password
// opens the dictionary and warns, once, on standard error and in the status
// bar; the password shows nowhere.
TEST(PgWindowStart, APasswordOnTheCommandLineIsWarnedOfAndTheWindowOpens) {
    sharedDictionary(u"window_password"_s);
    const QString password = u"W1ndow-secret"_s;
    pgCluster().createRole(u"window_keeper"_s, password);
    pgCluster().exec(u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO "
                     "window_keeper; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO "
                     "window_keeper"_s,
                     u"window_password"_s);
    QTemporaryDir cache;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"LEXORA_QUIT_AFTER"_s, u"open"_s);
    env.insert(u"XDG_CACHE_HOME"_s, cache.path());
    env.remove(u"LEXORA_DB"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LEXORA_EXECUTABLE),
            {u"--db"_s, pgCluster().uri(u"window_password"_s, u"window_keeper"_s, password)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << s(err);
    EXPECT_EQ(err.count(u"~/.pgpass"_s), 1) << s(err);
    EXPECT_THAT(s(err), HasSubstr("start-mark")); // every dictionary opened
    EXPECT_THAT(s(err + QString::fromUtf8(p.readAllStandardOutput())), Not(HasSubstr("W1ndow")));
}
