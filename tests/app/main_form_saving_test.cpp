// Saving entries from the window: the synchronisation a post starts, and
// what happens to an edit that is still pending.

#include "tests/app/window_test_support.h"

#include <QRadioButton>

namespace lexora::app::testing {
namespace {

// Appends text to the translation of the current entry through the memo,
// as typing would; nothing is posted.
void typeIntoTranslation(TMainForm& w, const QString& text) {
    w.DBMemo2->setFocus();
    w.DBMemo2->moveCursor(QTextCursor::End);
    typeText(w.DBMemo2, text);
}

TEST_F(WindowTest, PostingWhileTheOtherDictionaryHoldsAPendingEditSavesBothAsTyped) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.N12->trigger();
    ctrl(w.DBGrid1, Qt::Key_F);
    w.Edit3->setText(QStringLiteral("خانه"));
    ASSERT_EQ(currentHeadword(), QStringLiteral("خانه"));
    typeIntoTranslation(w, QStringLiteral("ي"));
    ASSERT_EQ(w.store.ADOTable3.state(), Dataset::State::Edit);

    ctrl(w.DBGrid1, Qt::Key_A);
    w.Edit3->setText(QStringLiteral("قلم"));
    ASSERT_EQ(currentHeadword(), QStringLiteral("قلم"));
    typeIntoTranslation(w, QStringLiteral("، مداد، خامه"));
    QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);

    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from ar2fa where vag='قلم'")),
              QStringLiteral("خودکار، مداد، خامه"));
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from fa2ar where vag='خانه'")),
              QStringLiteral("بيتي"));
    EXPECT_EQ(db.queryRows(QStringLiteral("select vag from fa2ar where tarjome='قلم' order by id")),
              (QStringList{QStringLiteral("خودکار"), QStringLiteral("مداد"),
                           QStringLiteral("خامه")}));
    EXPECT_EQ(db.queryRows(QStringLiteral("select vag from ar2fa where tarjome='خانه'")),
              QStringList{QStringLiteral("بيتي")});
}

} // namespace
} // namespace lexora::app::testing
