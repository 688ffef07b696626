// A dictionary this user may read but not write: a read-only file, a
// read-only folder, a read-only mount; in WAL mode and in rollback-journal
// mode. Look-ups work, every write is refused by name, nothing is left
// beside the file.

#include "tests/desktop/read_only_fixture.h"

#include "app/desktop_texts.h"
#include "app/import_texts.h"
#include "app/main_form.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_store.h"
#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "tests/support/cli_runner.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexora::testing {
namespace {

using platform::Dialogs;

// One read-only place holding the two fixtures. The file and folder cases
// are made here; the mount is made by root before the tests drop to an
// ordinary user (see desktop_test_main.cpp).
class ReadOnlyPlace {
public:
    // File takes the write right from the database alone, Folder from its data folder alone, where
    // the file's own mode is left as it was. Mount changes no rights at all.
    enum Kind { File, Folder, Mount };

    explicit ReadOnlyPlace(Kind kind) : kind_(kind) {
        if (kind == Mount) {
            // An unset variable gives an empty string, which available() reports as no place to
            // test in.
            root_ = qEnvironmentVariable("LEXORA_TEST_RO_MOUNT");
            return;
        }
        root_ = dir_.path();
        // The fixtures are written while the folder is still writable; the rights are taken away
        // only afterwards.
        writeReadOnlyFixtures(root_);
        for (const char* mode : {"wal", "journal"}) {
            // chmod() takes bytes, so the path is put in the file system's encoding first.
            const QByteArray data =
                QFile::encodeName(root_ + u'/' + QLatin1String(mode) + QStringLiteral("/data"));
            if (kind == File)
                ::chmod((data + "/Lexora.mdb").constData(), 0444);
            else
                ::chmod(data.constData(), 0555);
        }
    }
    ~ReadOnlyPlace() {
        // Give the temporary folder back its rights so it can be removed.
        if (kind_ == Mount)
            return;
        // Both rights are set whichever one was taken. This body runs before the members are
        // destroyed, so dir_ removes its tree when the folder is writable again; at 0555 its
        // entries could not be deleted.
        for (const char* mode : {"wal", "journal"}) {
            const QByteArray data =
                QFile::encodeName(root_ + u'/' + QLatin1String(mode) + QStringLiteral("/data"));
            ::chmod(data.constData(), 0755);
            ::chmod((data + "/Lexora.mdb").constData(), 0644);
        }
    }
    bool available() const { return !root_.isEmpty(); }
    // The result ends in a slash: database() appends to it directly, and the window is given it as
    // its program folder.
    QString folder(const char* mode) const { return root_ + u'/' + QLatin1String(mode) + u'/'; }
    QString database(const char* mode) const {
        return folder(mode) + QStringLiteral("data/Lexora.mdb");
    }

private:
    // Kept for the destructor, which must leave the mount alone.
    Kind kind_;
    QTemporaryDir dir_;
    QString root_;
};

const char* const kModes[] = {"wal", "journal"};

void skipUnlessUnprivileged() {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, for whom no file is read-only; the test program drops "
                        "to the user nobody by itself unless setpriv is missing";
}

// Runs the same checks on both journal modes, first through the store, then through the command
// line, and last on the folder itself. A failed ASSERT leaves this function at once, so the
// remaining mode is then not checked.
void checkLookUpsWorkAndWritesAreRefused(const ReadOnlyPlace& place) {
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        const QString path = place.database(mode);
        const QString data = place.folder(mode) + QStringLiteral("data");

        // The store: opened read-only, every row there, a post refused and
        // nothing changed in memory.
        {
            // The block ends the store's life before the command line opens the same file and
            // before the folder is listed.
            DictionaryStore store;
            store.open(path);
            EXPECT_TRUE(store.ADOConnection1.isReadOnly());
            ASSERT_EQ(store.ADOTable2.rowCount(), 2);
            // The first row in list order is قلم, although it was posted second; its fixture
            // translation, خودکار, is what must be back after the cancel.
            store.ADOTable2.first();
            store.ADOTable2.edit();
            store.ADOTable2.change({.tarjome = QStringLiteral("قلم خودنویس")});
            try {
                // The refusal is expected here and not at edit() or change(), which only prepare
                // the row in memory.
                store.ADOTable2.post();
                ADD_FAILURE() << "a post to a read-only database succeeded";
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().contains(QLatin1String("read-only")))
                    << e.message().toStdString();
            }
            // The refused post leaves the changed text pending, so it is cancelled before the old
            // text is looked for.
            store.ADOTable2.cancel();
            EXPECT_EQ(store.ADOTable2.text(u"tarjome"), QStringLiteral("خودکار"));
        }

        // lexora-cli: look-ups as usual; writing commands exit with 2 and say why.
        const CliResult list =
            runCli({QStringLiteral("--db"), path, QStringLiteral("list"), QStringLiteral("ar2fa")});
        EXPECT_EQ(list.status, 0) << list.err.toStdString();
        // One line is printed for each row, and the fixture has two.
        EXPECT_EQ(list.out.count(u'\n'), 2);
        // The option comes last here and first in the other calls of this function, so both
        // positions are exercised. The beginning كت is enough to find كتاب, and the tab after it
        // shows that the whole headword was printed.
        const CliResult search = runCli({QStringLiteral("search"), QStringLiteral("ar2fa"),
                                         QStringLiteral("كت"), QStringLiteral("--db"), path});
        EXPECT_EQ(search.status, 0) << search.err.toStdString();
        EXPECT_TRUE(search.out.startsWith(QStringLiteral("كتاب\t")));

        // The input lies in a writable folder of its own, so a refusal can't come from there and
        // the listing of the data folder isn't disturbed.
        QTemporaryDir inputDir;
        QFile input(inputDir.filePath(QStringLiteral("in.tsv")));
        ASSERT_TRUE(input.open(QIODevice::WriteOnly));
        input.write("بيت\tخانه\n");
        // Closing flushes the line to disk before an import reads it.
        input.close();
        // Each command would add بيت, a headword the fixture lacks, so a write that got through
        // would show in the list compared below.
        const QStringList writes[] = {
            {QStringLiteral("post"), QStringLiteral("ar2fa"), QStringLiteral("بيت"),
             QStringLiteral("خانه")},
            {QStringLiteral("import"), QStringLiteral("ar2fa"), input.fileName()},
            {QStringLiteral("import"), QStringLiteral("--sync"), QStringLiteral("ar2fa"),
             input.fileName()},
        };
        for (const QStringList& w : writes) {
            SCOPED_TRACE(w.join(u' ').toStdString());
            const CliResult r = runCli(QStringList{QStringLiteral("--db"), path} + w);
            EXPECT_EQ(r.status, 2);
            // The path must be in the message too, so that the user learns which file was refused.
            EXPECT_TRUE(r.err.contains(QLatin1String("is read-only")) && r.err.contains(path))
                << r.err.toStdString();
        }
        // Comparing with the whole earlier output catches a changed translation or order as well
        // as an added row.
        EXPECT_EQ(
            runCli({QStringLiteral("--db"), path, QStringLiteral("list"), QStringLiteral("ar2fa")})
                .out,
            list.out);

        // Nothing beside the file: no journal, no -wal, no -shm.
        EXPECT_EQ(filesIn(data), QStringList{QStringLiteral("Lexora.mdb")});
    }
}

TEST(ReadOnlyDatabase, AReadOnlyFileOpensForLookUpsOnly) {
    skipUnlessUnprivileged();
    // The temporary place lives until the end of this statement, so the rights are given back only
    // after the last check.
    checkLookUpsWorkAndWritesAreRefused(ReadOnlyPlace(ReadOnlyPlace::File));
}

TEST(ReadOnlyDatabase, AFileInAReadOnlyFolderOpensForLookUpsOnly) {
    skipUnlessUnprivileged();
    checkLookUpsWorkAndWritesAreRefused(ReadOnlyPlace(ReadOnlyPlace::Folder));
}

TEST(ReadOnlyDatabase, AFileOnAReadOnlyMountOpensForLookUpsOnly) {
    // The place has a name here because it must be asked whether it is available before it is
    // used. The user isn't checked: a read-only mount refuses root's writes as well.
    const ReadOnlyPlace place(ReadOnlyPlace::Mount);
    if (!place.available())
        GTEST_SKIP() << "no read-only mount: mounting one needs the tests to start as root";
    checkLookUpsWorkAndWritesAreRefused(place);
}

// The counterpart of the tests above: the same fixture with its rights untouched takes the post,
// and its two rows become three. Without it, a program that refused every write would pass.
TEST(ReadOnlyDatabase, AWritableDatabaseStillWrites) {
    QTemporaryDir dir;
    writeReadOnlyFixtures(dir.path());
    const QString path = dir.path() + QStringLiteral("/journal/data/Lexora.mdb");
    const CliResult r =
        runCli({QStringLiteral("post"), QStringLiteral("ar2fa"), QStringLiteral("بيت"),
                QStringLiteral("خانه"), QStringLiteral("--db"), path});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(
        runCli({QStringLiteral("--db"), path, QStringLiteral("list"), QStringLiteral("ar2fa")})
            .out.count(u'\n'),
        3);
}

// ---- The window -------------------------------------------------------------

class ReadOnlyWindow : public ::testing::Test {
protected:
    // The dialog record and its settings are static and so shared between tests; each test starts
    // from a reset and leaves one behind.
    void SetUp() override {
        Dialogs::reset();
        Dialogs::setTesting(true);
        Dialogs::setFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }
    void TearDown() override {
        // The window goes before the reset, so a dialog shown while it closes isn't carried into
        // the next test's record.
        form.reset();
        Dialogs::reset();
    }
    // Returns copies in the order shown, so a list taken earlier stays usable after
    // Dialogs::reset().
    QList<Dialogs::Shown> shownOf(Dialogs::Kind kind) const {
        QList<Dialogs::Shown> out;
        for (const Dialogs::Shown& s : Dialogs::shown())
            if (s.kind == kind)
                out << s;
        return out;
    }
    std::unique_ptr<app::TMainForm> form;
};

TEST_F(ReadOnlyWindow, SaysSoOnceInTheInterfaceLanguageAndRefusesEditMode) {
    skipUnlessUnprivileged();
    const ReadOnlyPlace place(ReadOnlyPlace::Folder);
    // The messages give the path with native separators, so the expected text is built the same
    // way.
    const QString path = QDir::toNativeSeparators(place.database("wal"));
    // The window gets the folder above data and finds data/Lexora.mdb below it by itself.
    form = std::make_unique<app::TMainForm>(place.folder("wal"),
                                            QCoreApplication::applicationFilePath());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // The list shows the dictionary; one note says it is read-only.
    EXPECT_EQ(form->store.ADOTable2.rowCount(), 2);
    const auto notes = shownOf(Dialogs::Kind::Information);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].text, QString::fromUtf16(app::texts::kReadOnlyNote.arabic).arg(path));
    EXPECT_TRUE(shownOf(Dialogs::Kind::Error).isEmpty());

    // Ctrl+E is refused with a message, in Arabic, then in Persian.
    for (bool farsi : {false, true}) {
        if (farsi)
            form->N10Click();
        // The record is emptied on each pass, so the one error counted below comes from this
        // trigger and not from the pass before.
        Dialogs::reset();
        form->N12->trigger();
        const auto errors = shownOf(Dialogs::Kind::Error);
        ASSERT_EQ(errors.size(), 1);
        // Only the beginning is compared, which leaves room for further text after the refusal.
        EXPECT_TRUE(
            errors[0].text.startsWith(app::texts::kReadOnlyEdit.of(farsi).toString().arg(path)))
            << errors[0].text.toStdString();
        // Triggering a checkable action flips its mark, so a refusal must also leave it unchecked,
        // or the menu would show an edit mode that the grid and the memo are not in.
        EXPECT_FALSE(form->N12->isChecked());
        EXPECT_TRUE(form->DBGrid1->isReadOnly());
        EXPECT_TRUE(form->DBMemo2->isReadOnly());
        EXPECT_EQ(form->DBNavigator1->visibleButtons().size(), 4);
    }
    // Switching the language does not say it again.
    EXPECT_TRUE(shownOf(Dialogs::Kind::Information).isEmpty());

    // The window is destroyed while the folder is still read-only, so the listing shows what
    // remains once the database is no longer in use.
    form.reset();
    EXPECT_EQ(filesIn(place.folder("wal") + QStringLiteral("data")),
              QStringList{QStringLiteral("Lexora.mdb")});
}

// Nothing is imported into a read-only dictionary: the command is disabled,
// a dropped file is not taken, and an import asked for all the same says why.
TEST_F(ReadOnlyWindow, ImportIsDisabled) {
    skipUnlessUnprivileged();
    const ReadOnlyPlace place(ReadOnlyPlace::Folder);
    form = std::make_unique<app::TMainForm>(place.folder("wal"),
                                            QCoreApplication::applicationFilePath());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_FALSE(form->ImportDictionary->isEnabled());
    // The event keeps only a pointer to this data, which must therefore outlive it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(place.database("wal"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starting from not accepted means that only a handler taking the drag can turn it to
    // accepted.
    enter.setAccepted(false);
    // Qt delivers drags over a scrolling widget to its viewport, so the event is sent there and
    // not to the grid.
    QApplication::sendEvent(form->DBGrid1->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    try {
        // Called directly, past the disabled command, to reach the check that the import makes for
        // itself.
        form->importFile(place.database("wal"));
        ADD_FAILURE() << "imported into a read-only file";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf16(app::texts::kImportReadOnly.arabic)
                                   .arg(QDir::toNativeSeparators(place.database("wal"))));
    }
}

// The same window over a writable folder: no dialog of any kind appears, and the action that was
// refused above now turns edit mode on.
TEST_F(ReadOnlyWindow, AWritableDictionaryGetsNoNote) {
    QTemporaryDir dir;
    writeReadOnlyFixtures(dir.path());
    form = std::make_unique<app::TMainForm>(dir.path() + QStringLiteral("/wal/"),
                                            QCoreApplication::applicationFilePath());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    form->N12->trigger();
    EXPECT_TRUE(form->N12->isChecked());
    EXPECT_FALSE(form->DBGrid1->isReadOnly());
}

} // namespace
} // namespace lexora::testing
