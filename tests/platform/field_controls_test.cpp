/*
 * Tests a navigator bar and two controls tied to a field, a label and a memo, on a four-row table.
 * Each fixture joins its controls to a data source that StoreTest has opened, so the dataset is
 * the state they share. Some tests move or change the dataset and read the controls; others click
 * or type and read the dataset, or query the database to see that the change was stored. Answers
 * to dialogs are queued before the click that asks for them.
 */
#include "platform/data_controls.h"
#include "tests/platform/platform_fixture.h"

#include <QImage>
#include <QTest>

namespace lexora::platform::testing {
namespace {

using B = DBNavigator::Button;

class NavigatorTest : public StoreTest {
protected:
    NavigatorTest() {
        nav.setDataSource(&source);
        nav.show();
    }

    // The buttons that are enabled, by name.
    QStringList enabled() const {
        QStringList out;
        // Walks the enumeration in order, so the joined names come out in that order and an
        // expected list has to follow it. nbRefresh is in none of the lists below, so it must be
        // disabled in each state they describe.
        for (int b = B::nbFirst; b <= B::nbRefresh; ++b)
            if (nav.button(B(b))->isEnabled())
                out << nav.button(B(b))->objectName();
        return out;
    }

    // Belongs to the derived fixture, so it is destroyed before the store whose data source it is
    // attached to.
    DBNavigator nav;
};

TEST_F(NavigatorTest, ButtonsEnableByTheDatasetsState) {
    const QString browse = u"nbInsert nbDelete nbEdit"_qs;
    struct Case {
        const char* what;
        std::function<void(Dataset&)> arrange;
        QString expected;
    };
    // The cases share one table and run in this order, so each starts where the one before it
    // stopped. That is why "inserting" cancels first, to drop the edit still open, and why
    // "closed" cancels the appended row.
    const Case cases[] = {
        {"first row", [](Dataset& d) { d.first(); }, u"nbNext nbLast "_qs + browse},
        {"middle row", [](Dataset& d) { d.moveTo(2); },
         u"nbFirst nbPrior nbNext nbLast "_qs + browse},
        {"last row", [](Dataset& d) { d.last(); }, u"nbFirst nbPrior "_qs + browse},
        {"editing", [](Dataset& d) { d.moveTo(1), d.edit(); },
         u"nbFirst nbPrior nbNext nbLast nbInsert nbPost nbCancel"_qs},
        {"inserting", [](Dataset& d) { d.cancel(), d.last(), d.append(); },
         u"nbFirst nbPrior nbInsert nbPost nbCancel"_qs},
        {"closed", [](Dataset& d) { d.cancel(), static_cast<TableDataset&>(d).close(); },
         QString()},
    };
    for (const Case& c : cases) {
        c.arrange(table);
        EXPECT_EQ(enabled().join(u' '), c.expected) << c.what;
    }
}

TEST_F(NavigatorTest, AnEmptyDatasetOffersOnlyInsertAndEdit) {
    nav.setDataSource(&store.DataSource3); // fa2ar holds nothing
    EXPECT_EQ(enabled().join(u' '), u"nbInsert nbEdit"_qs);
}

TEST_F(NavigatorTest, ButtonsMoveAndEditTheDataset) {
    // Positions count from 0: the last of four rows is 3, and one step back is 2, the row of جمل
    // that the query at the end looks up.
    QTest::mouseClick(nav.button(B::nbLast), Qt::LeftButton);
    EXPECT_EQ(table.currentPos(), 3);
    QTest::mouseClick(nav.button(B::nbPrior), Qt::LeftButton);
    EXPECT_EQ(table.currentPos(), 2);
    QTest::mouseClick(nav.button(B::nbEdit), Qt::LeftButton);
    table.change({.tarjome = u"اشتر"_qs});
    QTest::mouseClick(nav.button(B::nbPost), Qt::LeftButton);
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM ar2fa WHERE vag = 'جمل'"_qs), u"اشتر"_qs);
}

TEST_F(NavigatorTest, DeleteAsksFirstAndHonoursNo) {
    table.moveTo(1);
    // The refused click must leave all four rows, and the one dialog shown proves that the
    // question was asked. The second click has to remove the row from the dataset and from the
    // database table alike.
    Dialogs::queueAnswer(QMessageBox::No);
    QTest::mouseClick(nav.button(B::nbDelete), Qt::LeftButton);
    EXPECT_EQ(table.rowCount(), 4);
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().first().text, u"Delete record?"_qs);
    Dialogs::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(nav.button(B::nbDelete), Qt::LeftButton);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM ar2fa"_qs), u"3"_qs);
}

TEST_F(NavigatorTest, AFailingButtonShowsTheErrorAndKeepsTheEdit) {
    db.exec(
        u"CREATE TRIGGER refuse BEFORE UPDATE ON ar2fa BEGIN SELECT RAISE(ABORT, 'no writes'); END"_qs);
    table.edit();
    table.change({.tarjome = u"دروازه"_qs});
    QTest::mouseClick(nav.button(B::nbPost), Qt::LeftButton);
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().first().kind, Dialogs::Kind::Error);
    // The typed text must outlive the failure: the dataset stays in the edit state with the
    // changed value, ready for another post or a cancel.
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    EXPECT_EQ(table.text(u"tarjome"), u"دروازه"_qs);
}

TEST_F(NavigatorTest, VisibleButtonsAndHints) {
    nav.setVisibleButtons({B::nbFirst, B::nbPrior, B::nbNext, B::nbLast});
    EXPECT_EQ(nav.visibleButtons(), QList<B>({B::nbFirst, B::nbPrior, B::nbNext, B::nbLast}));
    EXPECT_TRUE(nav.button(B::nbInsert)->isHidden());
    EXPECT_FALSE(nav.button(B::nbLast)->isHidden());
    for (int b = B::nbFirst; b <= B::nbRefresh; ++b) {
        EXPECT_FALSE(nav.button(B(b))->statusTip().isEmpty());
        EXPECT_FALSE(nav.button(B(b))->icon().isNull());
        EXPECT_EQ(nav.findChild<QToolButton*>(nav.button(B(b))->objectName()), nav.button(B(b)));
    }
}

class FieldControlTest : public StoreTest {
protected:
    FieldControlTest() {
        label.setDataField(u"vag"_qs);
        label.setDataSource(&source);
        memo.setDataField(u"tarjome"_qs);
        memo.setDataSource(&source);
    }
    DBText label;
    DBMemo memo;
};

TEST_F(FieldControlTest, ShowTheCurrentRowAndFollowIt) {
    EXPECT_EQ(label.text(), u"باب"_qs);
    EXPECT_EQ(memo.toPlainText(), u"در"_qs);
    table.last();
    EXPECT_EQ(label.text(), u"دار"_qs);
    EXPECT_EQ(memo.toPlainText(), u"خانه"_qs);
    // An edit from elsewhere shows at once.
    table.edit();
    // The tags must appear as plain letters. With Qt's default format the label would guess that
    // this value is rich text and show it in bold.
    table.change({.vag = u"<b>دار</b>"_qs});
    EXPECT_EQ(label.text(), u"<b>دار</b>"_qs);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    table.cancel();
    EXPECT_EQ(label.text(), u"دار"_qs);

    label.setDataSource(&store.DataSource3); // empty: nothing to show
    EXPECT_EQ(label.text(), QString());
    static_cast<TableDataset&>(table).close();
    EXPECT_EQ(memo.toPlainText(), QString());
}

TEST_F(FieldControlTest, TypingInTheMemoStartsAnEditAndAMovePostsIt) {
    memo.setReadOnly(false);
    memo.show();
    memo.setFocus();
    // A newly filled Qt editor has its cursor at the start, so without this the letters would land
    // before در.
    memo.moveCursor(QTextCursor::End);
    typeText(&memo, u"، دروازه"_qs);
    EXPECT_EQ(table.state(), Dataset::State::Edit);
    EXPECT_EQ(table.text(u"tarjome"), u"در، دروازه"_qs);
    EXPECT_EQ(memo.toPlainText(), u"در، دروازه"_qs); // the memo kept what was typed

    table.next();
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM ar2fa WHERE vag = 'باب'"_qs), u"در، دروازه"_qs);
    EXPECT_EQ(memo.toPlainText(), u"تاج"_qs);
}

TEST_F(FieldControlTest, AReadOnlyMemoTakesNoTyping) {
    memo.setReadOnly(true);
    memo.show();
    memo.setFocus();
    typeText(&memo, u"x"_qs);
    EXPECT_EQ(table.state(), Dataset::State::Browse);
    EXPECT_EQ(memo.toPlainText(), u"در"_qs);
}

TEST_F(FieldControlTest, WindowsLineEndsSurviveAnEdit) {
    table.edit();
    // Qt's text editors give line ends back as a bare \n, so a memo that stored its own text
    // unchanged would lose the \r. One letter typed at the end must leave the pair intact.
    table.change({.tarjome = u"یک\r\nدو"_qs});
    table.post();
    memo.setReadOnly(false);
    memo.show();
    memo.setFocus();
    memo.moveCursor(QTextCursor::End);
    typeText(&memo, u"م"_qs);
    EXPECT_EQ(table.text(u"tarjome"), u"یک\r\nدوم"_qs);
}

// The leftmost and rightmost columns holding ink, in a grab of the widget.
std::pair<int, int> inkedColumns(QWidget& w) {
    const QImage image = w.grab().toImage();
    // These starting values mean no ink: left stays at the image width and right at -1. In a
    // picture 400 wide the scan covers columns 4 to 395, leaving out the edges where a frame may
    // be drawn, and a pixel counts as ink when its grey value is below 96.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) < 96) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST_F(FieldControlTest, ARightToLeftMemoSetsItsTextAtTheRightEdge) {
    memo.setLayoutDirection(Qt::RightToLeft);
    memo.resize(400, 100);
    memo.show();
    memo.setFocus(Qt::OtherFocusReason);
    memo.clearFocus(); // no caret in the picture
    QCoreApplication::processEvents();
    const auto [left, right] = inkedColumns(memo);
    // A blank picture would give a left of 400 and pass the next check, so some ink has to be
    // found first.
    ASSERT_GE(right, 0);
    EXPECT_GT(left, memo.width() / 2);
    table.next(); // still there after the text is replaced
    QCoreApplication::processEvents();
    EXPECT_GT(inkedColumns(memo).first, memo.width() / 2);

    memo.setLayoutDirection(Qt::LeftToRight);
    QCoreApplication::processEvents();
    EXPECT_LT(inkedColumns(memo).second, memo.width() / 2);
}

TEST_F(FieldControlTest, TypingIntoAClosedDatasetShowsTheErrorAndRevertsTheMemo) {
    memo.setReadOnly(false);
    memo.show();
    memo.setFocus();
    static_cast<TableDataset&>(table).close();
    // The memo keeps showing nothing; the typed letter has nowhere to go.
    typeText(&memo, u"x"_qs);
    ASSERT_EQ(Dialogs::shown().size(), 1);
    EXPECT_EQ(Dialogs::shown().first().kind, Dialogs::Kind::Error);
    EXPECT_EQ(memo.toPlainText(), QString());
}

} // namespace
} // namespace lexora::platform::testing
