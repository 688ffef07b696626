// A word as met in text, looked up from the window: Ctrl+K on the search
// box's text or the memo's selection lands on its entry.

#include "tests/app/window_test_support.h"

#include <QListWidget>

namespace lexora::app::testing {
namespace {

TempDatabase::Entries lisanRoots() {
    return {{QStringLiteral("كتب"), QStringLiteral("الكتاب معروف، والمكتوب ما كتب")},
            {QStringLiteral("قول"), QStringLiteral("القول الكلام")},
            {QStringLiteral("قيل"), QStringLiteral("القيل الملك")},
            {QStringLiteral("درس"), QStringLiteral("درس الكتاب قرأه، ومنه قول القائل")}};
}

TEST_F(WindowTest, CtrlKLandsOnTheRootOfTheSearchBoxsWordAndTheHintSaysSoFirst) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), lisanRoots());
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_L);
    w.Edit3->setFocus();
    typeText(w.Edit3, QStringLiteral("مكتوب"));
    // No headword begins with it: panel 0 names what the look-up would find.
    EXPECT_EQ(panel(0), QStringLiteral("لا مدخل يبدأ بهذا؛ Ctrl+K: كتب (جذر كتب)"));
    QTest::keyClick(w.Edit3, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(currentHeadword(), QStringLiteral("كتب"));
    ASSERT_FALSE(w.lookupHits().empty());
    EXPECT_EQ(w.lookupHits().front().how, Reached::Root);

    // يقولون reads as قول and as قيل: the first is shown, both are listed.
    w.Edit3->setText(QStringLiteral("يقولون"));
    w.LookUpWord->trigger();
    EXPECT_EQ(currentHeadword(), QStringLiteral("قول"));
    QListWidget* list = w.lookupList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("قول \u2014 جذر قول"));
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(currentHeadword(), QStringLiteral("قيل"));
    EXPECT_FALSE(list->isVisible());

    // Nothing to be found says so.
    w.Edit3->setText(QStringLiteral("ززززز"));
    w.LookUpWord->trigger();
    EXPECT_EQ(panel(0), QStringLiteral("لم يوجد شيء لـ«ززززز»"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("قيل"));
}

TEST_F(WindowTest, CtrlKLooksUpTheMemosSelectionInEitherLanguage) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), lisanRoots());
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_L);
    w.Edit3->setText(QStringLiteral("كتب")); // the selection goes first
    ASSERT_TRUE(w.store.ADOTable5.locate(u"vag", QStringLiteral("درس")));
    // "القائل" selected in the definition shown: the hollow root قول.
    QTextCursor c = w.DBMemo2->textCursor();
    const int at = w.DBMemo2->toPlainText().indexOf(QStringLiteral("القائل"));
    ASSERT_GE(at, 0);
    c.setPosition(at);
    c.setPosition(at + 6, QTextCursor::KeepAnchor);
    w.DBMemo2->setTextCursor(c);
    w.LookUpWord->trigger();
    EXPECT_EQ(currentHeadword(), QStringLiteral("قول"));

    EXPECT_EQ(w.LookUpWord->text(), QStringLiteral("البحث عن &كلمة من نص"));
    EXPECT_EQ(w.LookUpWord->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    w.N10->trigger(); // Persian
    EXPECT_EQ(w.LookUpWord->text(), QStringLiteral("جستجوی &واژه\u200Cای از متن"));
    w.Edit3->setText(QStringLiteral("يقولون"));
    w.LookUpWord->trigger();
    ASSERT_NE(w.lookupList(), nullptr);
    EXPECT_EQ(w.lookupList()->item(0)->text(), QStringLiteral("قول \u2014 ریشه قول"));
}

} // namespace
} // namespace lexora::app::testing
