/*
 * Drives a visible DBGrid with mouse and key events and checks that the grid, its cell editor and
 * the dataset agree. Control runs both ways: clicks and arrow keys move the dataset's cursor,
 * while moves, posts and deletes made on the dataset move the grid's current row. Leaving a row
 * completes its edit, so several tests change a row, move away and then look at the dataset's
 * state and the database. Message boxes go through Dialogs, which records them and takes answers
 * queued beforehand. Events are often processed before a check because part of the work is done on
 * queued calls.
 */
#include "platform/data_controls.h"
#include "tests/platform/platform_fixture.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace lexora::platform::testing {
namespace {

using Opt = DBGrid::Option;
const DBGrid::Options kEditOptions = Opt::dgEditing | Opt::dgIndicator | Opt::dgColumnResize |
                                     Opt::dgTabs | Opt::dgConfirmDelete | Opt::dgCancelOnExit;
// The two sets differ just in dgRowSelect, so a difference between the modes comes from that
// option and the read-only flag.
const DBGrid::Options kReadOnlyOptions = kEditOptions | Opt::dgRowSelect;

class DBGridTest : public StoreTest {
protected:
    DBGridTest() {
        grid.setDataSource(&source);
        grid.setColumnField(u"vag"_qs);
        grid.resize(300, 200);
        // Narrower than the grid's 300, so that a column stretched to fit would be noticed; later
        // tests expect 250 to survive.
        grid.setColumnWidth(0, 250);
        grid.show();
        // Cell positions and focus are needed by the simulated input, so the window has to be up
        // before a test begins.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Sets the read-only flag and the options together. Tests that depend on a mode call this
    // first, since the fixture chooses none.
    void editMode(bool on) {
        grid.setReadOnly(!on);
        grid.setOptions(on ? kEditOptions : kReadOnlyOptions);
    }

    // visualRect answers in viewport coordinates, so events at this point must be sent to the
    // viewport and not to the grid. The row has to be scrolled into view.
    QPoint cellCentre(int row) { return grid.visualRect(grid.model()->index(row, 0)).center(); }

    void clickRow(int row) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(row));
        QCoreApplication::processEvents();
    }

    DBGrid grid;
};

TEST_F(DBGridTest, CurrentRowFollowsTheCursorAndAClickMovesIt) {
    EXPECT_EQ(grid.currentIndex().row(), 0);
    table.last();
    EXPECT_EQ(grid.currentIndex().row(), 3);

    // Created after the move to the last row, so that it counts just what the click causes.
    QSignalSpy moves(&table, &Dataset::currentChanged);
    clickRow(1);
    EXPECT_EQ(table.currentPos(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(moves.count(), 1); // the view moved the cursor once, and nothing moved back

    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    EXPECT_EQ(table.text(u"vag"), u"جمل"_qs);

    // Rows moving under the grid (a post re-keys the current row, a delete
    // removes it) move the grid's current row, never the cursor.
    int posts = 0;
    table.onAfterPost = [&](Dataset&) { ++posts; };
    table.first();
    table.edit();
    table.change({.vag = u"ياقوت"_qs});
    table.post();
    QCoreApplication::processEvents();
    EXPECT_EQ(posts, 1); // the grid did not post the row again half-way through
    EXPECT_TRUE(Dialogs::shown().isEmpty());
    EXPECT_EQ(table.text(u"vag"), u"ياقوت"_qs);
    // The re-keyed row went from the first place to the last of four.
    EXPECT_EQ(grid.currentIndex().row(), 3);
    table.deleteCurrent();
    QCoreApplication::processEvents();
    // No row follows the deleted one, so the cursor falls back to the new last row, 2.
    EXPECT_EQ(table.currentPos(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST_F(DBGridTest, ReadOnlyModeSelectsWholeRowsAndNeverEdits) {
    editMode(false);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    // Double click, typing and F2 are three separate ways to open an editor, and all of them must
    // be shut off.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(2));
    typeText(grid.viewport(), u"س"_qs);
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    EXPECT_FALSE(grid.isEditorOpen());
    QTest::keyClick(grid.viewport(), Qt::Key_Delete);
    QTest::keyClick(grid.viewport(), Qt::Key_Insert);
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    EXPECT_EQ(table.rowCount(), 4);
    // Delete does not even ask in this mode.
    EXPECT_TRUE(Dialogs::shown().isEmpty());
}

TEST_F(DBGridTest, EditModeWritesTheHeadwordThroughAndAMovePostsIt) {
    editMode(true);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);
    clickRow(1); // تاج
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    ASSERT_TRUE(grid.isEditorOpen());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Selects the old text, so that the typing replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, u"تاجر"_qs);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    // Return hands the text to the dataset's edit buffer and no further; the row is still being
    // edited and the database, checked next, does not have it yet.
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa WHERE vag = 'تاجر'"_qs), u"0"_qs);

    QTest::keyClick(grid.viewport(), Qt::Key_Down); // leaving the row posts it
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    // The old translation under the new headword shows that the row was renamed, not added anew.
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM ar2fa WHERE vag = 'تاجر'"_qs), u"تاج"_qs);
    EXPECT_EQ(table.text(u"vag"), u"جمل"_qs);
}

TEST_F(DBGridTest, TheCellEditorWritesAsItIsTypedSoTheNavigatorCanMoveOn) {
    editMode(true);
    clickRow(1); // تاج
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(grid.isEditorOpen());
    // End clears any selection, so the letter is appended to the three already there.
    QTest::keyClick(editor, Qt::Key_End);
    typeText(editor, u"ر"_qs);
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    // The buffer has the new headword without Return or a change of focus, so a post that comes
    // from outside the grid does not miss it.
    EXPECT_EQ(table.text(u"vag"), u"تاجر"_qs);

    table.next(); // what the navigator's Next does, with the editor still open
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.isEditorOpen());
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa WHERE vag = 'تاجر'"_qs), u"1"_qs);
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    EXPECT_EQ(table.text(u"vag"), u"جمل"_qs); // not dragged back by the closing editor
}

TEST_F(DBGridTest, EscapeInTheCellEditorTakesBackItsTyping) {
    editMode(true);
    clickRow(2); // جمل
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    typeText(QApplication::focusWidget(), u"ی"_qs);
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(table.state(), Dataset::State::Browse); // the typing began the edit
    EXPECT_EQ(table.text(u"vag"), u"جمل"_qs);

    // An edit under way before the editor opened keeps its other changes.
    table.edit();
    table.change({.tarjome = u"اشتر"_qs});
    QTest::keyClick(grid.viewport(), Qt::Key_F2);
    typeText(QApplication::focusWidget(), u"ی"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // The edit was begun before the editor opened, so Escape restores the headword and leaves the
    // edit and its changed translation standing.
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    EXPECT_EQ(table.text(u"vag"), u"جمل"_qs);
    EXPECT_EQ(table.text(u"tarjome"), u"اشتر"_qs);
}

TEST_F(DBGridTest, DeleteAsksAndOnlyYesDeletes) {
    editMode(true);
    clickRow(2);
    // The answer must be queued before the key is sent, because the question is asked while the
    // key is being handled.
    Dialogs::queueAnswer(QMessageBox::No);
    QTest::keyClick(grid.viewport(), Qt::Key_Delete);
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().last().kind, Dialogs::Kind::Question);
    EXPECT_EQ(Dialogs::shown().last().text, u"Delete record?"_qs);
    EXPECT_EQ(table.rowCount(), 4);

    Dialogs::queueAnswer(QMessageBox::Yes);
    // Delete with Ctrl held leads to the same deletion.
    QTest::keyClick(grid.viewport(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa WHERE vag = 'جمل'"_qs), u"0"_qs);
    // The row after the deleted one is current, in the dataset and the grid alike.
    QCoreApplication::processEvents();
    EXPECT_EQ(table.text(u"vag"), u"دار"_qs);
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST_F(DBGridTest, DownBelowTheLastRowBeginsOneNewRow) {
    editMode(true);
    table.last();
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    EXPECT_EQ(table.state(), Dataset::State::Insert);
    // The four rows have indexes 0 to 3, so the new one is added at the end as 4.
    EXPECT_EQ(grid.currentIndex().row(), 4);
    QTest::keyClick(grid.viewport(), Qt::Key_Down); // still untouched: no second row
    EXPECT_EQ(grid.model()->rowCount(), 5);
    QTest::keyClick(grid.viewport(), Qt::Key_Up); // leaving it unchanged drops it
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(table.currentPos(), 3);

    // The cursor is on the last row again, and in read-only mode the same key begins nothing.
    editMode(false);
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    EXPECT_EQ(table.state(), Dataset::State::Browse);
}

TEST_F(DBGridTest, FollowsTheFilterQueryThroughItsRerunsKeepingTheColumnWidth) {
    QueryDataset& query = store.ADOQuery1;
    query.open(DictionaryKind::ar2fa, u"ا"_qs);
    grid.setDataSource(&store.DataSource4);
    query.next();
    EXPECT_EQ(grid.currentIndex().row(), 1);
    query.close();
    query.open(DictionaryKind::ar2fa, u"ج"_qs);
    EXPECT_EQ(listed(*grid.model()), QStringList({u"تاج"_qs, u"جمل"_qs}));
    // A rerun starts at its first row; the position 1 held before it is not carried over.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.columnWidth(0), 250);
    grid.setDataSource(&source);
    // The width set by the fixture has to last through the reruns and through a change of data
    // source.
    EXPECT_EQ(grid.columnWidth(0), 250);
    // The table kept its own cursor while the grid showed the query, and the grid takes it up
    // again.
    EXPECT_EQ(grid.currentIndex().row(), table.currentPos());
}

TEST_F(DBGridTest, InsertStartsARowAndEscapeDropsIt) {
    editMode(true);
    clickRow(2);
    QTest::keyClick(grid.viewport(), Qt::Key_Insert);
    EXPECT_EQ(table.state(), Dataset::State::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    // The new row takes the place of the clicked one, which moves down to 3.
    EXPECT_EQ(grid.currentIndex().row(), 2);
    QTest::keyClick(grid.viewport(), Qt::Key_Escape);
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 4);
}

// Completing an edit can move rows; the click still lands on the row the
// user clicked, not on whatever slid into its place.
TEST_F(DBGridTest, AClickAwayFromAnEditLandsOnTheClickedRow) {
    editMode(true);
    table.first();
    table.edit();
    table.change({.vag = u"ياقوت"_qs}); // re-keyed to the end of the list
    clickRow(2);                        // جمل, which the post moves up by one
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    // The list was clicked at index 2. Completing the edit takes row 0 to the end, so the clicked
    // headword now stands at 1, and the cursor must be there and not on the row that slid into 2.
    EXPECT_EQ(table.text(u"vag"), u"جمل"_qs);
    EXPECT_EQ(grid.currentIndex().row(), table.currentPos());

    // The same headword stands at 1 now; the new row at 0 pushes it to 2, where it is clicked, and
    // dropping that row brings it back to 1.
    table.moveTo(0);
    table.insert(); // unchanged: dropped when the cursor leaves it
    clickRow(2);    // جمل again, one place lower while the new row stands
    EXPECT_EQ(table.text(u"vag"), u"جمل"_qs);
    EXPECT_EQ(table.rowCount(), 4);
}

TEST_F(DBGridTest, APostTheDatabaseRefusesIsShownAndTheEditKept) {
    // The trigger makes the database itself reject the update, so the failure happens while the
    // click's post is under way.
    db.exec(
        u"CREATE TRIGGER refuse BEFORE UPDATE ON ar2fa BEGIN SELECT RAISE(ABORT, 'refused by test'); END"_qs);
    editMode(true);
    table.moveTo(1);
    table.edit();
    table.change({.tarjome = u"تاج شاهی"_qs});
    clickRow(3);
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().last().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(Dialogs::shown().last().text.contains(u"refused by test"_qs));
    // The failed post loses nothing: the dataset stays in Edit and the buffer keeps the typed
    // translation.
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    EXPECT_EQ(table.text(u"tarjome"), u"تاج شاهی"_qs);
    // Runs the event loop for a moment, so that work the click left pending is done before the
    // current row is read.
    QTest::qWait(1);
    EXPECT_EQ(grid.currentIndex().row(), 1); // back on the row still being edited
}

TEST_F(DBGridTest, ALocatedRowIsShownInTheMiddle) {
    lexora::testing::TempDatabase::Entries many;
    // Three digits with leading zeros make the text order equal to the number order, so w150 is
    // row 150 of 0 to 299.
    for (int i = 0; i < 300; ++i)
        many.push_back({QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')), QString()});
    lexora::testing::TempDatabase big(many);
    // Declared after the database it opens, so that it is destroyed first, before the temporary
    // database goes.
    DictionaryStore bigStore;
    bigStore.open(big.path());
    grid.setDataSource(&bigStore.DataSource2);
    QCoreApplication::processEvents();

    ASSERT_TRUE(bigStore.ADOTable2.locate(u"zvag", u"w150"));
    QCoreApplication::processEvents();
    const QRect row = grid.visualRect(grid.model()->index(150, 0));
    const int middle = grid.viewport()->height() / 2;
    // A row can rarely stand exactly in the middle, so its centre may be off by up to one row
    // height.
    EXPECT_LE(std::abs(row.center().y() - middle), row.height());

    // Rows all have one height, so the view never measures them.
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.rowHeight(0), grid.rowHeight(299));
}

TEST_F(DBGridTest, IndicatorAndColumnFollowTheOptions) {
    // The single option is wrapped in Options so that ~ works on a set of flags and clears just
    // that one.
    grid.setOptions(kEditOptions & ~DBGrid::Options(Opt::dgIndicator));
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    grid.setOptions(kEditOptions);
    EXPECT_FALSE(grid.verticalHeader()->isHidden());
    EXPECT_TRUE(grid.horizontalHeader()->isHidden()); // no title row in either mode
    EXPECT_FALSE(grid.showGrid());
    // Hiding and showing the indicator must not resize the column.
    EXPECT_EQ(grid.columnWidth(0), 250);
}

} // namespace
} // namespace lexora::platform::testing
