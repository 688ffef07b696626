// The window on a PostgreSQL server shared with other users: their saves
// show without any action, an edit in progress is kept through them, and a
// server that goes away costs nothing that was typed.

#include "tests/app/window_test_support.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/save_entry.h"

#include "dictionary/store/schema.h"
#include "dictionary/translate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lexora::app::testing {
namespace {

using lexora::testing::pgCluster;
using platform::DBNavigator;
using namespace Qt::StringLiterals;

// A wait of event-loop time long enough for a signal from the server to be
// taken in, when the test shows that it is not.
constexpr int kSettle = 1500;

class WindowOnServer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A server's names hold at most 63 bytes.
        database =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .toLower()
                .left(48);
        pgCluster().createDatabase(database);
        schema::create(where());
        DictionaryStore seed;
        seed.open(where());
        for (const auto& [vag, tarjome] : sampleLisan())
            lexora::testing::saveEntry(seed.ADOTable5, vag, tarjome);
        lexora::testing::saveEntry(seed.ADOTable5, u"علم"_s, u"العلم نقيض الجهل"_s);
    }
    void TearDown() override {
        WindowTest::TearDown();
        if (!pgCluster().running())
            pgCluster().startServer();
    }

    QString where() const { return pgCluster().uri(database); }
    QString query(const QString& sql) const { return pgCluster().queryText(sql, database); }

    // The window as the program starts it on the server, showing Lisan.
    TMainForm& openOnServer() {
        const QString folder = files.path() + u'/';
        form = std::make_unique<TMainForm>(folder, QCoreApplication::applicationFilePath(),
                                           UserFiles{folder, where(), true, QString()});
        bool allOpen = false;
        form->onAllOpen = [&allOpen] { allOpen = true; };
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return allOpen; }, 20000));
        form->onAllOpen = nullptr;
        form->LisanArab->trigger();
        EXPECT_EQ(shown(), &form->store.ADOTable5);
        EXPECT_EQ(errorBoxes(), 0);
        return *form;
    }

    // Another user: a connection of its own that saves into Lisan.
    void anotherUserSaves(const QString& vag, const QString& tarjome) {
        DictionaryStore other;
        other.open(where());
        lexora::testing::saveEntry(other.ADOTable5, vag, tarjome);
    }

    QStringList listed() const {
        QStringList out;
        const QAbstractItemModel* m = form->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    bool lists(const QString& vag) const { return listed().contains(vag); }

    // Opens the grid's cell editor on the current row and types at the end
    // of its headword, as a user does.
    QLineEdit* typeIntoHeadword(const QString& text) {
        platform::DBGrid* grid = form->DBGrid1;
        grid->setFocus();
        const QModelIndex at = grid->model()->index(shown()->currentPos(), 0);
        grid->QAbstractItemView::edit(at);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(at));
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        QTest::keyClick(editor, Qt::Key_End);
        typeText(editor, text);
        return editor;
    }
    void clickPost() { form->DBNavigator1->button(DBNavigator::nbPost)->click(); }
    QString lastError() const {
        for (qsizetype i = Dialogs::shown().size() - 1; i >= 0; --i)
            if (Dialogs::shown()[i].kind == Dialogs::Kind::Error)
                return Dialogs::shown()[i].text;
        return {};
    }

    QTemporaryDir files;
    QString database;
};

TEST_F(WindowOnServer, AnotherUsersSaveShowsAtOnceAndTheCurrentRowStays) {
    TMainForm& w = openOnServer();
    ASSERT_TRUE(shown()->locate(u"vag", u"قلم"));
    const int before = shown()->rowCount();

    anotherUserSaves(u"باب"_s, u"الباب معروف"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lists(u"باب"_s); }, 1000));
    EXPECT_EQ(currentHeadword(), u"قلم"_s);
    EXPECT_EQ(shown()->rowCount(), before + 1);
    EXPECT_TRUE(panel(1).endsWith(QString::number(before + 1))) << panel(1).toStdString();

    // A change to the current entry itself shows in the memo, the row kept.
    anotherUserSaves(u"قلم"_s, u"ما يكتب به"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.DBMemo2->toPlainText() == u"ما يكتب به"_s; }, 1000));
    EXPECT_EQ(currentHeadword(), u"قلم"_s);
    EXPECT_EQ(errorBoxes(), 0);
}

// A refresh under a row being edited could close the grid's cell editor
// (many rows changed reset the list), and the next key would type over the
// headword: other users' saves wait for the edit to end, then show.
TEST_F(WindowOnServer, AnEditInProgressKeepsItsTextAndOthersSavesShowWhenItEnds) {
    TMainForm& w = openOnServer();
    w.N12->trigger(); // editing on
    ASSERT_TRUE(shown()->locate(u"vag", u"علم"));
    QLineEdit* editor = typeIntoHeadword(u"اء"_s);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(shown()->state(), Dataset::State::Edit);

    anotherUserSaves(u"باب"_s, u"الباب معروف"_s);
    // Enough rows at once that taking them in resets the list.
    const int rows = shown()->rowCount();
    pgCluster().exec(u"INSERT INTO \"Lisan\" (vag, zvag, tarjome) SELECT 'سطر' || n, "
                     u"'سطر' || n, 'سطر' FROM generate_series(100, 299) n"_s,
                     database);
    QTest::qWait(kSettle);
    EXPECT_EQ(w.DBGrid1->indexWidget(w.DBGrid1->model()->index(shown()->currentPos(), 0)), editor);
    EXPECT_EQ(editor->text(), u"علماء"_s);
    EXPECT_EQ(shown()->state(), Dataset::State::Edit);
    EXPECT_EQ(shown()->text(u"vag"), u"علماء"_s);
    EXPECT_FALSE(lists(u"باب"_s));

    // Typing goes on into the same editor.
    typeText(editor, u"ن"_s);
    EXPECT_EQ(shown()->text(u"vag"), u"علماءن"_s);

    clickPost();
    EXPECT_EQ(errorBoxes(), 0) << lastError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lists(u"باب"_s); }, 1000));
    EXPECT_EQ(currentHeadword(), u"علماءن"_s);
    EXPECT_EQ(query(u"SELECT count(*) FROM \"Lisan\" WHERE vag = 'علماءن'"_s), u"1"_s);
    EXPECT_EQ(shown()->rowCount(), rows + 201);

    // A cancelled edit lets them in as well.
    ASSERT_TRUE(shown()->locate(u"vag", u"قلم"));
    typeIntoHeadword(u"ي"_s);
    anotherUserSaves(u"نهر"_s, u"النهر معروف"_s);
    QTest::qWait(kSettle);
    EXPECT_FALSE(lists(u"نهر"_s));
    form->DBNavigator1->button(DBNavigator::nbCancel)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lists(u"نهر"_s); }, 1000));
    EXPECT_EQ(currentHeadword(), u"قلم"_s);
}

TEST_F(WindowOnServer, AServerGoneAtPostSavesNothingKeepsTheEditAndTheNextPostSavesOnce) {
    TMainForm& w = openOnServer();
    w.N12->trigger();
    w.DBNavigator1->button(DBNavigator::nbInsert)->click();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    typeText(editor, u"جبل"_s);
    w.DBMemo2->setFocus();
    typeText(w.DBMemo2, u"الجبل معروف"_s);
    ASSERT_EQ(shown()->state(), Dataset::State::Insert);

    // The server goes while the window trusts its connection, then while
    // it knows the connection lost: the post finds out either way.
    for (const char* round : {"the connection was up", "the connection was known lost"}) {
        SCOPED_TRACE(round);
        pgCluster().stopServer();
        const int boxes = errorBoxes();
        clickPost();
        ASSERT_EQ(errorBoxes(), boxes + 1);
        // In the interface's language: "nothing was saved".
        const QString nothingSaved = lexora::tr("Nothing was saved.").chopped(1);
        EXPECT_TRUE(lastError().contains(nothingSaved, Qt::CaseInsensitive))
            << lastError().toStdString();
        EXPECT_THAT(lastError().toStdString(),
                    ::testing::HasSubstr(pgCluster().socketDir().toStdString()));
        EXPECT_EQ(shown()->state(), Dataset::State::Insert);
        EXPECT_EQ(shown()->text(u"vag"), u"جبل"_s);
        EXPECT_EQ(shown()->text(u"tarjome"), u"الجبل معروف"_s);
        // The status bar says why other users' saves do not show.
        const QString lost = lexora::tr("The connection to the PostgreSQL server %1 was lost")
                                 .section(u"%1"_s, 0, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel(0).contains(lost); }, 3000))
            << panel(0).toStdString();
        pgCluster().startServer();
        EXPECT_EQ(query(u"SELECT count(*) FROM \"Lisan\" WHERE vag = 'جبل'"_s), u"0"_s);
    }

    const int boxes = errorBoxes();
    clickPost();
    EXPECT_EQ(errorBoxes(), boxes) << lastError().toStdString();
    EXPECT_EQ(shown()->state(), Dataset::State::Browse);
    EXPECT_EQ(query(u"SELECT count(*) FROM \"Lisan\" WHERE vag = 'جبل'"_s), u"1"_s);
    EXPECT_TRUE(lists(u"جبل"_s));
    EXPECT_EQ(currentHeadword(), u"جبل"_s);

    // Live again on the new connection.
    anotherUserSaves(u"باب"_s, u"الباب معروف"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lists(u"باب"_s); }, 3000));
}

// A server that cannot be reached at the start: the error names it and says
// why, and the window is built all the same, within the connect timeout.
TEST_F(WindowOnServer, AnUnreachableServerAtStartIsNamedWithTheReason) {
    QTemporaryDir empty(u"/tmp/lexora-none-XXXXXX"_s);
    QTemporaryDir silent(u"/tmp/lexora-silent-XXXXXX"_s);
    ASSERT_TRUE(empty.isValid() && silent.isValid());
    // A listening socket nobody accepts on: a server that never answers.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(silent.path() + u"/.s.PGSQL.5432"_s);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);

    const struct {
        QString where;
        QString named;
        const char* reason;
    } cases[] = {
        {u"postgresql:///lexora?host="_s + empty.path(), empty.path() + u"/lexora"_s,
         "No such file or directory"},
        {u"host=%1 port=5432 dbname=lexora connect_timeout=2"_s.arg(silent.path()),
         silent.path() + u"/lexora"_s, "timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        Dialogs::reset();
        Dialogs::setTesting(true);
        const QString folder = files.path() + u'/';
        QElapsedTimer clock;
        clock.start();
        form = std::make_unique<TMainForm>(folder, QCoreApplication::applicationFilePath(),
                                           UserFiles{folder, c.where, true, QString()});
        form->show();
        QTest::qWait(200);
        EXPECT_LT(clock.elapsed(), 15000);
        // The start's own box; a second follows when the window is shown,
        // as for a missing file.
        ASSERT_GE(errorBoxes(), 1);
        const std::string message = Dialogs::shown()[0].text.toStdString();
        EXPECT_THAT(message, ::testing::HasSubstr(
                                 lexora::tr("Cannot connect to the PostgreSQL server %1: %2")
                                     .section(u"%1"_s, 0, 0)
                                     .toStdString()));
        EXPECT_THAT(message, ::testing::HasSubstr(c.named.toStdString()));
        EXPECT_THAT(message, ::testing::HasSubstr(c.reason));
        form.reset();
    }
    ::close(listener);
}

} // namespace
} // namespace lexora::app::testing
