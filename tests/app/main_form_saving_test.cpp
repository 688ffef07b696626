// Saving entries from the window: the synchronisation a post starts, and
// what happens to an edit that is still pending.

#include "tests/app/window_test_support.h"
#include "tests/support/odd_rows.h"

#include <QPushButton>
#include <QRadioButton>

#include <functional>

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
    EXPECT_EQ(
        db.queryRows(QStringLiteral("select vag from fa2ar where tarjome='قلم' order by id")),
        (QStringList{QStringLiteral("خودکار"), QStringLiteral("مداد"), QStringLiteral("خامه")}));
    EXPECT_EQ(
        db.queryRows(QStringLiteral("select vag from ar2fa where tarjome='خانه' order by id")),
        (QStringList{QStringLiteral("بيت"), QStringLiteral("بيتي")}));
}

TEST_F(WindowTest, ASaveThroughAFilteredListSaysTheOppositeDictionaryWasNotWritten) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.N12->trigger();
    w.Edit2->setText(QStringLiteral("قل"));
    ASSERT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
    typeIntoTranslation(w, QStringLiteral("، مداد"));
    QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from ar2fa where vag='قلم'")),
              QStringLiteral("خودکار، مداد"));
    EXPECT_EQ(db.queryText(QStringLiteral("select count(*) from fa2ar where vag='مداد'")),
              QStringLiteral("0"));
    EXPECT_EQ(panel(0),
              QStringLiteral("حُفظ المدخل من القائمة المحددة ولم يُنقل إلى معجم فارسي - عربي"));
    // Said once for each save: a move afterwards leaves the panel as it is.
    w.StatusPanels[0]->clear();
    w.DBGrid1->setFocus();
    EXPECT_EQ(panel(0), QString());

    w.N10->trigger();
    ctrl(w.DBGrid1, Qt::Key_F);
    w.Edit2->setText(QStringLiteral("خان"));
    typeIntoTranslation(w, QStringLiteral("، دار"));
    QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);
    EXPECT_EQ(panel(0),
              QStringLiteral("مدخل از فهرست محدود ذخیره شد و به فرهنگ عربی به فارسی منتقل نشد"));

    // A save in the whole dictionary is carried over and says nothing of the kind.
    w.NamayeshKol->click();
    w.StatusPanels[0]->clear();
    w.Edit3->setText(QStringLiteral("کتاب"));
    typeIntoTranslation(w, QStringLiteral("، سفر"));
    QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);
    EXPECT_EQ(panel(0), QString());
    EXPECT_EQ(db.queryText(QStringLiteral("select count(*) from ar2fa where vag='سفر'")),
              QStringLiteral("1"));
}

// Entries other programs stored in a form memory cannot hold exactly save
// from the memo and delete from the navigator as any other, with their
// synchronisation, and no error box.
TEST_F(WindowTest, EveryStoredEntrySavesAndDeletes) {
    for (const lexora::testing::OddRow& r : lexora::testing::kOddRows) {
        if (QLatin1String(r.table) != QLatin1String("ar2fa"))
            continue;
        SCOPED_TRACE(r.name);
        TempDatabase db;
        db.exec(lexora::testing::insertOddRow(r));
        const QString kept = db.queryText(QStringLiteral("SELECT quote(vag) FROM ar2fa"));
        TMainForm& w = open(db);
        w.N12->trigger();
        ASSERT_EQ(currentHeadword(), QString::fromUtf16(r.shown));
        typeIntoTranslation(w, QStringLiteral("، جديد"));
        QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);
        EXPECT_EQ(errorBoxes(), 0);
        EXPECT_TRUE(db.queryText(QStringLiteral("SELECT tarjome FROM ar2fa"))
                        .endsWith(QStringLiteral("، جديد")));
        EXPECT_EQ(db.queryText(QStringLiteral("SELECT quote(vag) FROM ar2fa")), kept);
        EXPECT_EQ(db.queryText(QStringLiteral("SELECT count(*) FROM fa2ar WHERE vag='جديد'")),
                  QStringLiteral("1"));

        Dialogs::queueAnswer(QMessageBox::Yes);
        QTest::mouseClick(child<QToolButton>("nbDelete"), Qt::LeftButton);
        EXPECT_EQ(errorBoxes(), 0);
        EXPECT_EQ(db.queryText(QStringLiteral("SELECT count(*) FROM ar2fa")), QStringLiteral("0"));
        form.reset();
    }
}

// Ctrl+X from the memo, the menu and the close box all save a changed entry
// first, with its synchronisation.
TEST_F(WindowTest, ClosingSavesAChangedEntryFirst) {
    const struct {
        const char* how;
        std::function<void(TMainForm&)> close;
    } ways[] = {
        {"Ctrl+X in the memo",
         [](TMainForm& w) { QTest::keyClick(w.DBMemo2, Qt::Key_X, Qt::ControlModifier); }},
        {"the menu", [](TMainForm& w) { w.FileExitItem->trigger(); }},
        {"the close box", [](TMainForm& w) { w.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        TempDatabase db(sampleAr2fa(), sampleFa2ar());
        TMainForm& w = open(db);
        w.N12->trigger();
        w.Edit3->setText(QStringLiteral("قلم"));
        typeIntoTranslation(w, QStringLiteral("، مداد"));
        way.close(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from ar2fa where vag='قلم'")),
                  QStringLiteral("خودکار، مداد"));
        EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from fa2ar where vag='مداد'")),
                  QStringLiteral("قلم"));
        form.reset();
    }
}

// A save that fails on closing says why and asks; No, the default, keeps the
// window and the edit, Yes closes without it.
TEST_F(WindowTest, ClosingAsksWhenTheSaveFails) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ar2fa "
                           "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;"));
    TMainForm& w = open(db);
    w.N12->trigger();
    w.Edit3->setText(QStringLiteral("قلم"));
    typeIntoTranslation(w, QStringLiteral("، مداد"));

    Dialogs::queueAnswer(QMessageBox::No);
    w.close();
    EXPECT_TRUE(w.isVisible());
    ASSERT_FALSE(Dialogs::shown().isEmpty());
    const Dialogs::Shown& asked = Dialogs::shown().last();
    EXPECT_EQ(asked.kind, Dialogs::Kind::Question);
    EXPECT_TRUE(asked.text.contains(QStringLiteral("refused by test")));
    EXPECT_EQ(shown()->state(), Dataset::State::Edit);

    Dialogs::queueAnswer(QMessageBox::Yes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from ar2fa where vag='قلم'")),
              QStringLiteral("خودکار"));
}

} // namespace
} // namespace lexora::app::testing
