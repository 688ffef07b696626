// Menus, actions, shortcuts and the commands behind them.

#include "tests/app/window_test_support.h"

#include "platform/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolBar>

#include <future>
#include <sys/stat.h>

namespace lexora::app::testing {
namespace {

// Runs the main window's menu items, shortcuts and mouse actions and checks the outcome in
// widgets, the shown dataset, dialogs and written files. Each test opens the window on temporary
// databases. File names, fonts and answers for dialogs must be queued before the command that asks
// for them; what was shown is read back from Dialogs afterwards, and requested pages from opener.
// The export tests add a temporary folder and compare file contents through readFile(), which
// returns a marker text for a file it cannot open, so that a missing file is not mistaken for an
// empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(WindowTest, EditModeSwitchesGridNavigatorAndMemo) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    using platform::DBGrid;
    // Ctrl+E works only through this action; were it disabled, the key would do nothing and the
    // later checks would fail for the wrong reason.
    ASSERT_TRUE(w.N12->isEnabled());
    EXPECT_TRUE(w.DBGrid1->options() & DBGrid::dgRowSelect);

    // Read-only: a double click selects the row and opens no editor.
    const QRect cell = w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 0));
    // visualRect gives viewport coordinates, so the click must go to the viewport and not to the
    // grid itself.
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(w.DBGrid1->isEditorOpen());
    EXPECT_EQ(shown()->currentPos(), 1);

    ctrl(w.DBGrid1, Qt::Key_E);
    EXPECT_TRUE(w.N12->isChecked());
    EXPECT_FALSE(w.DBGrid1->isReadOnly());
    EXPECT_FALSE(w.DBMemo2->isReadOnly());
    // Edit mode shows all nine navigator buttons; browsing shows four.
    EXPECT_EQ(w.DBNavigator1->visibleButtons().size(), 9);
    EXPECT_FALSE(w.DBGrid1->options() & DBGrid::dgRowSelect);
    EXPECT_TRUE(w.DBGrid1->options() & DBGrid::dgConfirmDelete);
    // The same double click on the same cell now opens the editor, so the mode alone makes the
    // difference.
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(w.DBGrid1->isEditorOpen());
    // The open editor holds the focus, so Escape goes there and not to the grid. It closes the
    // editor before Ctrl+E switches editing off again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();

    ctrl(w.DBGrid1, Qt::Key_E);
    EXPECT_FALSE(w.N12->isChecked());
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    EXPECT_TRUE(w.DBMemo2->isReadOnly());
    EXPECT_EQ(w.DBNavigator1->visibleButtons().size(), 4);
    // Read-only: typing into the memo changes nothing.
    w.DBMemo2->setFocus();
    typeText(w.DBMemo2, QStringLiteral("z"));
    // Had the memo taken the letter, the dataset would have left Browse.
    EXPECT_EQ(shown()->state(), Dataset::State::Browse);
}

TEST_F(WindowTest, FocusKeysGoToTheBoxesAndFailWhileTheBarsAreHidden) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_D);
    EXPECT_EQ(QApplication::focusWidget(), w.Edit2);
    // The box must stay empty: the shortcut's letter may not end up as typed text, where it would
    // filter the list.
    EXPECT_EQ(w.Edit2->text(), QString());
    ctrl(w.Edit2, Qt::Key_S);
    EXPECT_EQ(QApplication::focusWidget(), w.Edit3);
    EXPECT_EQ(w.Edit3->text(), QString());

    // An applied filter survives hiding and showing the bars.
    w.Edit2->setText(QStringLiteral("كت"));
    // This item shows and hides Panel3 and Panel4, which hold the two boxes, whatever its name
    // suggests.
    w.WindowTileItem->trigger();
    EXPECT_FALSE(w.WindowTileItem->isChecked());
    EXPECT_FALSE(w.Panel3->isVisible());
    EXPECT_FALSE(w.Panel4->isVisible());
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);

    // Gives the focus a visible holder, so that the key reaches the window and the last check can
    // tell that the failed jump left the focus where it was.
    w.DBGrid1->setFocus();
    ctrl(w.DBGrid1, Qt::Key_D);
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_EQ(Dialogs::shown().last().text,
              QStringLiteral("Cannot focus a disabled or invisible window."));
    EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1);

    w.WindowTileItem->trigger();
    EXPECT_TRUE(w.Panel3->isVisible());
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("كت"));
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
}

TEST_F(WindowTest, WindowKeysWinOverTextBoxes) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.Edit2->setFocus();
    w.Edit2->setText(QStringLiteral("ab"));
    // The selection matters: a text box handles Ctrl+A and Ctrl+X itself by default, and with text
    // selected a cut would show.
    w.Edit2->selectAll();
    // Ctrl+A is a dictionary, not "select all"; Ctrl+F another one.
    ctrl(w.Edit2, Qt::Key_F);
    EXPECT_EQ(w.MojamType, DictionaryKind::fa2ar);
    ctrl(w.Edit2, Qt::Key_A);
    EXPECT_EQ(w.MojamType, DictionaryKind::ar2fa);
    // Ctrl+X closes the program from a text box.
    w.Edit2->setText(QStringLiteral("ab"));
    // setText drops the selection, so the text is selected again; otherwise Ctrl+X would have
    // nothing to cut and the last check would prove nothing.
    w.Edit2->selectAll();
    ctrl(w.Edit2, Qt::Key_X);
    EXPECT_FALSE(w.isVisible());
    // The closed window object still exists and can be read. Unchanged text shows that the key
    // closed the window without also cutting.
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("ab"));
}

TEST_F(WindowTest, NextAndPriorKeysMoveTheListAndFollowItsEnds) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    // At the first row the prior action and its menu item FileNewItem are both off; FileOpenItem
    // pairs with the next action in the same way.
    EXPECT_FALSE(w.DataSetPrior1->isEnabled());
    EXPECT_FALSE(w.FileNewItem->isEnabled());
    ctrl(w.DBGrid1, Qt::Key_Q);
    EXPECT_EQ(shown()->currentPos(), 1);
    EXPECT_TRUE(w.FileNewItem->isEnabled());
    ctrl(w.DBGrid1, Qt::Key_W);
    EXPECT_EQ(shown()->currentPos(), 0);
    // Moves the dataset directly, past the actions, and no events are processed before the checks:
    // the actions must follow the dataset itself and not just their own use.
    shown()->last();
    EXPECT_FALSE(w.DataSetNext1->isEnabled());
    EXPECT_FALSE(w.FileOpenItem->isEnabled());
}

TEST_F(WindowTest, CopyFollowsTheSelectionOfTheFocusedBox) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    w.Edit3->setFocus();
    w.Edit3->setText(QStringLiteral("قل"));
    // Focus and text are not enough; copying needs a selection.
    EXPECT_FALSE(w.EditCopy1->isEnabled());
    w.Edit3->selectAll();
    EXPECT_TRUE(w.EditCopy1->isEnabled());
    EXPECT_TRUE(w.FileSaveAsItem->isEnabled());
    // Emptied first, so that text already on the clipboard cannot pass for the copy.
    QApplication::clipboard()->clear();
    ctrl(w.Edit3, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("قل"));
    w.DBGrid1->setFocus();
    EXPECT_FALSE(w.EditCopy1->isEnabled());
}

// Adds a folder of its own for exported entries; QTemporaryDir removes it with its contents when
// the test object goes.
class SaveEntryTest : public WindowTest {
protected:
    QTemporaryDir out;
    // Gives the full path as the file dialog would return it. The program appends .txt itself, so
    // callers leave the suffix out unless they test just that.
    QString name(const char* n) const { return out.path() + u'/' + QLatin1String(n); }
};

TEST_F(SaveEntryTest, WritesHeadwordAndTranslationWithTxtAlwaysAppended) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    // Searching makes this entry the current one, and the export takes the current entry, not the
    // first of the list.
    w.Edit3->setText(QStringLiteral("قلم"));

    Dialogs::queueFileName(name("entry"));
    w.FileSaveAs1->trigger();
    // Locale code page (UTF-8 in this run), no byte-order mark, no line end.
    EXPECT_EQ(readFile(name("entry.txt")), QStringLiteral("قلم : خودکار").toUtf8());
    // The remembered name is the one chosen in the dialog, without the appended suffix.
    EXPECT_EQ(w.lastSaveName(), name("entry"));

    // The suffix is added even to a name that has it: twice.txt becomes twice.txt.txt.
    Dialogs::queueFileName(name("twice.txt"));
    w.FileSaveAs1->trigger();
    EXPECT_TRUE(QFileInfo::exists(name("twice.txt.txt")));
    EXPECT_FALSE(QFileInfo::exists(name("twice.txt")));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(SaveEntryTest, AsksBeforeReplacingAndOnlyYesReplaces) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    {
        // The inner block closes the file, so its text is on disk before the export looks at it.
        QFile f(name("old.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    Dialogs::queueFileName(name("old"));
    Dialogs::queueAnswer(QMessageBox::No);
    w.FileSaveAs1->trigger();
    EXPECT_EQ(readFile(name("old.txt")), QByteArray("keep me"));
    // last() needs a non-empty list, hence an ASSERT and not an EXPECT.
    ASSERT_FALSE(Dialogs::shown().isEmpty());
    const Dialogs::Shown question = Dialogs::shown().last();
    EXPECT_EQ(question.kind, Dialogs::Kind::Question);
    // The question names the file that would really be replaced, old.txt, and not the name old
    // that was chosen.
    EXPECT_EQ(question.text,
              QStringLiteral("Do you really want to replace ") + name("old.txt") + u'?');

    Dialogs::queueFileName(name("old"));
    Dialogs::queueAnswer(QMessageBox::Yes);
    w.FileSaveAs1->trigger();
    EXPECT_EQ(readFile(name("old.txt")), QStringLiteral("بيت : خانه").toUtf8());
}

TEST_F(SaveEntryTest, EmptyListUnpostedTextAndUnwritableFolder) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);

    // The edit buffer is saved as shown, before it is posted.
    w.N12->trigger();
    w.DBMemo2->setFocus();
    w.DBMemo2->moveCursor(QTextCursor::End);
    // Typed after the stored translation and not posted, so only the edit buffer holds the longer
    // text.
    typeText(w.DBMemo2, QStringLiteral("، منزل"));
    Dialogs::queueFileName(name("pending"));
    w.FileSaveAs1->trigger();
    EXPECT_EQ(readFile(name("pending.txt")), QStringLiteral("بيت : خانه، منزل").toUtf8());
    // Drops the pending edit, so that the filter below starts from a dataset in Browse.
    shown()->cancel();

    // No headword matches this filter, so there is no current entry to export.
    w.Edit2->setText(QStringLiteral("زز"));
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 0);
    Dialogs::queueFileName(name("empty"));
    w.FileSaveAs1->trigger();
    // With both fields empty only the separator is left: space, colon, space.
    EXPECT_EQ(readFile(name("empty.txt")), QByteArray(" : "));

    // A folder that does not exist: the error is shown, nothing is written.
    Dialogs::queueFileName(name("no/such/folder/x"));
    w.FileSaveAs1->trigger();
    // The count covers the whole test, so it also shows that the two exports before raised no
    // error.
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_FALSE(QFileInfo::exists(name("no")));
}

// A name that leads elsewhere: a link's file is replaced in its own folder,
// a FIFO gets the entry as a stream, a folder and /dev/full are errors shown
// to the user; each name is what it was afterwards.
TEST_F(SaveEntryTest, ALinkAFifoAFolderAndAFullDevice) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    const QByteArray entry = QStringLiteral("بيت : خانه").toUtf8();
    // The link's target lies in another folder, so a program that wrote beside the link instead of
    // following it would be noticed.
    QTemporaryDir elsewhere;
    const QString linked = elsewhere.path() + QStringLiteral("/linked.txt");
    ASSERT_TRUE(QFile::link(linked, name("link.txt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(name("fifo.txt")).constData(), 0600), 0);
    // The folder carries the suffix because the export will look for folder.txt when given folder.
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("folder.txt")));
    // QFileInfo::exists follows links. The target of link.txt is not written yet, so that name
    // counts as absent and no answer is queued; fifo.txt, folder.txt and full.txt exist and each
    // get a Yes.
    const auto save = [&](const QString& as) {
        Dialogs::queueFileName(as);
        // Asked only about a name that exists.
        if (QFileInfo::exists(as + QStringLiteral(".txt")))
            Dialogs::queueAnswer(QMessageBox::Yes);
        w.FileSaveAs1->trigger();
    };

    save(name("link"));
    EXPECT_EQ(readFile(linked), entry);
    // Replacing the name itself would have turned the link into a plain file.
    EXPECT_TRUE(QFileInfo(name("link.txt")).isSymLink());

    // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
    // own. The async policy forces one; a deferred reader would start only at get(), and the save
    // before it would wait for ever.
    auto reader = std::async(std::launch::async, [&] { return readFile(name("fifo.txt")); });
    save(name("fifo"));
    // get() returns once the writer has closed the FIFO, as the reader reads up to the end of the
    // stream.
    EXPECT_EQ(reader.get(), entry);
    EXPECT_EQ(errorBoxes(), 0);

    save(name("folder"));
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(Dialogs::shown().last().text.contains(QStringLiteral("Is a directory")))
        << Dialogs::shown().last().text.toStdString();
    EXPECT_TRUE(QFileInfo(name("folder.txt")).isDir());

    // The suffix would make the name /dev/full.txt: a link leads to the device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), name("full.txt")));
    // The link is followed to a device that refuses every write for lack of space, so opening
    // succeeds and the error comes from the writing.
    save(name("full"));
    ASSERT_EQ(errorBoxes(), 2);
    EXPECT_TRUE(Dialogs::shown().last().text.contains(QStringLiteral("No space left on device")))
        << Dialogs::shown().last().text.toStdString();
    EXPECT_TRUE(QFileInfo(name("full.txt")).isSymLink());
    // Checks the device itself: it must still be a character device and not a file put in its
    // place.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // The full listing shows that no temporary file is left, after failed saves too. Hidden covers
    // dot files, and System covers the FIFO, which a plain listing leaves out.
    EXPECT_EQ(QDir(out.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("fifo.txt"), QStringLiteral("folder.txt"),
                           QStringLiteral("full.txt"), QStringLiteral("link.txt")}));
}

TEST_F(WindowTest, FontDialogSetsListAndTranslationFont) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    QFont chosen(QStringLiteral("DejaVu Sans"), 13);
    Dialogs::queueFont(chosen);
    w.FontEdit1->trigger();
    EXPECT_EQ(w.FontEdit1Font, chosen);
    EXPECT_EQ(w.DBGrid1->font().pointSize(), 13);
    EXPECT_EQ(w.DBMemo2->font().pointSize(), 13);

    // An empty optional stands for a cancelled dialog; the size set before, 13, must remain.
    Dialogs::queueFont(std::nullopt); // cancelled: nothing changes
    w.FontEdit1->trigger();
    EXPECT_EQ(w.DBGrid1->font().pointSize(), 13);
}

TEST_F(WindowTest, HelpAndUpdatePagesGoToTheDesktop) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    w.HelpContents1->trigger();
    w.N5->trigger();
    w.N13->trigger();
    // ASSERT, since the lines below index the list.
    ASSERT_EQ(opener.opened.size(), 3);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(db.folder() + QStringLiteral("data/Help.htm")));
    EXPECT_EQ(opener.opened[1], opener.opened[0]);
    EXPECT_EQ(opener.opened[2].path(), QStringLiteral("/mojam"));
    // Changed after the window was opened, so the address must be read when the command runs and
    // not stored at the start.
    w.UpdatePageUrl = QStringLiteral("https://mirror.example.net/mojam");
    w.N13->trigger();
    EXPECT_EQ(opener.opened[3].host(), QStringLiteral("mirror.example.net"));
}

TEST_F(WindowTest, AHelpPageNoProgramCanShowIsNamedInAMessageInTheInterfaceLanguage) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    const QString page = QDir::toNativeSeparators(db.folder() + QStringLiteral("data/Help.htm"));
    // opener now reports that no viewer was started, which is what makes the window show its
    // message.
    opener.startsAProgram = false;
    // The first message is asked for in Arabic, the language at the start; the switch then makes
    // the second one Persian.
    w.N5->trigger();
    w.N10->trigger();
    w.HelpContents1->trigger();
    ASSERT_EQ(Dialogs::shown().size(), 2);
    for (const Dialogs::Shown& box : Dialogs::shown())
        EXPECT_EQ(box.kind, Dialogs::Kind::Information);
    EXPECT_EQ(
        Dialogs::shown()[0].text,
        QStringLiteral("تعذّر فتح صفحة المساعدة: لم يُعثر على برنامج يعرضها. الصفحة في الملف ") +
            page);
    EXPECT_EQ(Dialogs::shown()[1].text,
              QStringLiteral("صفحه راهنما باز نشد: برنامه\u200Cای برای نمایش آن یافت نشد. صفحه در "
                             "پرونده %1 است")
                  .arg(page));
    // A desktop that starts a viewer gets the page and no message.
    opener.startsAProgram = true;
    w.N5->trigger();
    EXPECT_EQ(Dialogs::shown().size(), 2);
    // opener records failed attempts too: two without a viewer and one with it make three.
    EXPECT_EQ(opener.opened.size(), 3);
}

// Every command a menu offers is named in the help page's section of the
// interface language, as its caption spells it.
TEST_F(WindowTest, TheHelpPageNamesEveryMenuCommandInBothLanguages) {
    const QString page = QString::fromUtf8(readFile(QStringLiteral(LEXORA_HELP_PAGE)));
    const qsizetype persianStart = page.indexOf(QStringLiteral("<section id=\"fa\""));
    // A missing section gives -1, also when the page could not be read and only the marker text is
    // searched. Position 0 would leave nothing for Arabic.
    ASSERT_GT(persianStart, 0);
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    for (bool farsi : {false, true}) {
        SCOPED_TRACE(farsi ? "Persian" : "Arabic");
        farsi ? w.N10->trigger() : w.N9->trigger();
        // The Arabic part is everything before the Persian section, so the page must keep this
        // order.
        const QString section = farsi ? page.mid(persianStart) : page.left(persianStart);
        QList<QMenu*> menus{w.File1, w.Window1, w.Help1, w.N6, w.N2};
        int named = 0;
        // Submenus are appended as they are met, so the loop also reaches commands at deeper
        // levels and ends when no menu is left.
        while (!menus.isEmpty()) {
            QMenu* m = menus.takeFirst();
            for (QAction* a : m->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                if (a->menu())
                    menus.append(a->menu());
                // The page spells captions without the mnemonic mark, so it is removed before the
                // search.
                const QString caption = QString(a->text()).remove(u'&');
                EXPECT_TRUE(section.contains(caption)) << caption.toStdString();
                ++named;
            }
        }
        // A floor for the number of captions checked: with empty or hidden menus the loop would
        // otherwise pass without testing anything.
        EXPECT_GE(named, 20);
        for (QMenu* m : {w.File1, w.Window1, w.Help1, w.N6, w.N2})
            EXPECT_TRUE(section.contains(QString(m->title()).remove(u'&')))
                << m->title().toStdString();
    }
}

TEST_F(WindowTest, TheWindowHasTheProgramsIcon) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    // An icon can be non-null and still yield no picture, so the next check renders one.
    ASSERT_FALSE(w.windowIcon().isNull());
    // The theme's icon or the built-in picture: a real image either way.
    EXPECT_FALSE(w.windowIcon().pixmap(48, 48).toImage().isNull());
}

TEST_F(WindowTest, AfterInsertTheTypingGoesIntoTheNewHeadword) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.N12->trigger();
    // Puts the focus in the search box first, so that the insert button has to move it; otherwise
    // the typing would land in the search.
    ctrl(w.DBGrid1, Qt::Key_S);
    ASSERT_EQ(QApplication::focusWidget(), w.Edit3);
    QTest::mouseClick(child<QToolButton>("nbInsert"), Qt::LeftButton);
    ASSERT_EQ(shown()->state(), Dataset::State::Insert);
    // Types into whichever widget has the focus, as a keyboard does, without naming the cell
    // editor.
    typeText(QApplication::focusWidget(), QStringLiteral("دفتر"));
    EXPECT_EQ(w.Edit3->text(), QString());
    EXPECT_EQ(shown()->state(), Dataset::State::Insert);
    EXPECT_EQ(shown()->text(u"vag"), QStringLiteral("دفتر"));
    QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);
    EXPECT_EQ(errorBoxes(), 0);
    // Counts in the database and not in the list, so the row must really have been posted, and
    // just once.
    EXPECT_EQ(db.queryText(QStringLiteral("select count(*) from ar2fa where vag='دفتر'")),
              QStringLiteral("1"));
}

// Qt makes no disabled item current, and the menu clears the hint of the
// item the pointer leaves: the word menu's first item at the first row.
TEST_F(WindowTest, ADisabledMenuItemShowsItsHintAfterAnEnabledOne) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    // At the first row one item is disabled and its neighbour enabled, the pair this test needs.
    ASSERT_FALSE(w.FileNewItem->isEnabled());
    ASSERT_TRUE(w.FileOpenItem->isEnabled());
    w.menuBar()->setActiveAction(w.File1->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.File1));
    // Sends a move straight to the menu at the item's centre. The offset dy gives a second
    // position inside the same item.
    auto hover = [&](QAction* item, int dy = 0) {
        const QPoint at = w.File1->actionGeometry(item).center() + QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, at, w.File1->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.File1, &move);
    };
    hover(w.FileOpenItem);
    EXPECT_EQ(panel(0), QStringLiteral("Next"));
    hover(w.FileNewItem);
    EXPECT_EQ(panel(0), QStringLiteral("Prior"));
    // One pixel further within the disabled item: the hint must not be lost when the pointer moves
    // without changing items.
    hover(w.FileNewItem, 1);
    EXPECT_EQ(panel(0), QStringLiteral("Prior"));
    hover(w.FileOpenItem);
    EXPECT_EQ(panel(0), QStringLiteral("Next"));
    hover(w.FileNewItem);
    EXPECT_EQ(panel(0), QStringLiteral("Prior"));
    // The hint leaves with the menu.
    w.File1->hide();
    EXPECT_EQ(panel(0), QString());
}

TEST_F(WindowTest, BarsHideAndComeBackInTheirPlaces) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    // Measured before hiding, to be compared after both bars are back.
    const int navigatorTop = w.Panel10->y();
    w.WindowCascadeItem->trigger();
    EXPECT_FALSE(w.ToolBar2->isVisible());
    EXPECT_FALSE(w.Panel10->isVisible());
    EXPECT_FALSE(w.WindowCascadeItem->isChecked());
    w.WindowCascadeItem->trigger();
    // Layout changes are applied through posted events, so positions are right only after these
    // have run.
    QApplication::processEvents();
    EXPECT_TRUE(w.WindowCascadeItem->isChecked());
    EXPECT_EQ(w.ToolBar2->y(), 0);
    // Together with the toolbar at 0 this fixes the order of the bars: shown again in the wrong
    // order, the navigator would lie above the toolbar.
    EXPECT_EQ(w.Panel10->y(), navigatorTop);

    w.WindowArrangeItem->trigger();
    EXPECT_FALSE(w.StatusBar->isVisible());
    w.WindowArrangeItem->trigger();
    EXPECT_TRUE(w.StatusBar->isVisible());
}

TEST_F(WindowTest, SplitterSetsTheColumnTwentyThreePixelsNarrowerThanTheGrid) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    EXPECT_EQ(w.DBGrid1->columnWidth(0), w.DBGrid1->width() - 23);

    // The later check is relative to this width, so it does not depend on the window's size.
    const int before = w.Panel1->width();
    const QPoint mid(w.Splitter1->width() / 2, w.Splitter1->height() / 2);
    QTest::mousePress(w.Splitter1, Qt::LeftButton, {}, mid);
    // The event is built by hand so that it carries the left button as held, which makes the move
    // a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(mid - QPoint(40, 0)),
                     QPointF(w.Splitter1->mapToGlobal(mid - QPoint(40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Splitter1, &move);
    QTest::mouseRelease(w.Splitter1, Qt::LeftButton, {}, mid - QPoint(40, 0));
    EXPECT_EQ(w.Panel1->width(), before + 40); // dragged left: the list widens
    // The column must be set again after the drag: both grid and column grow, and the difference
    // stays 23.
    EXPECT_EQ(w.DBGrid1->columnWidth(0), w.DBGrid1->width() - 23);
}

TEST_F(WindowTest, LongHintsGoToTheFirstStatusPanel) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    // Sends the action's status tip as hovering would. The long text goes to the panel, while the
    // tooltip keeps the short one.
    w.EditCopy1->showStatusText(w.ToolBar2);
    EXPECT_EQ(panel(0), QStringLiteral("Copies the selection and puts it on the Clipboard"));
    EXPECT_EQ(w.EditCopy1->toolTip(), QStringLiteral("Copy"));
    w.DataSetNext1->showStatusText(w.ToolBar2);
    EXPECT_EQ(panel(0), QStringLiteral("Next"));
}

} // namespace
} // namespace lexora::app::testing
