// History of shown entries, loose matching and full-text search in the window.

#include "tests/app/window_test_support.h"

#include "app/entry_history.h"
#include "app/status_panel.h"
#include "app/texts.h"
#include "dictionary/store/row_store.h"
#include "tests/support/loose_cases.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolBar>

namespace lexora::app::testing {
namespace {

// ---- History ----------------------------------------------------------------

TEST(EntryHistory, GoesBackAndForwardDropsWhatLayAheadAndKeepsTheLastHundred) {
    // Each visit is a kind and an id. After 1, 2 and 3 the position is the third step, so two
    // moves back reach 1 and a third finds nothing.
    EntryHistory h;
    auto all = [](const EntryHistory::Entry&) { return true; };
    EXPECT_FALSE(h.back(all));
    for (int i = 1; i <= 3; ++i)
        h.visit({1, i});
    h.visit({1, 3}); // the same entry shown again is no new step
    EXPECT_EQ(h.size(), 3u);
    EXPECT_EQ(h.back(all)->id, 2);
    EXPECT_EQ(h.back(all)->id, 1);
    EXPECT_FALSE(h.back(all));
    EXPECT_EQ(h.forward(all)->id, 2);
    // The position is on {1, 2} here, so the visit leaves {1, 1}, {1, 2}, {0, 9}. The next move
    // back therefore gives 2 again, not 3.
    h.visit({0, 9}); // a new entry drops {1, 3}
    EXPECT_FALSE(h.canGoForward());
    EXPECT_EQ(h.back(all)->id, 2);

    // Deleted entries are stepped over both ways; with nothing left, no move.
    EntryHistory g;
    for (int i = 1; i <= 4; ++i)
        g.visit({2, i});
    // The predicate tells the history which entries may be landed on. From 4, back refuses 3 and 2
    // and stops at 1; forward refuses the same two and stops at 4.
    auto notTwoOrThree = [](const EntryHistory::Entry& e) { return e.id != 2 && e.id != 3; };
    EXPECT_EQ(g.back(notTwoOrThree)->id, 1);
    EXPECT_EQ(g.forward(notTwoOrThree)->id, 4);
    EXPECT_FALSE(g.forward(notTwoOrThree));
    // A move that finds no entry must leave the position alone, so the failed forward still has 4
    // as the current one.
    EXPECT_EQ(g.current()->id, 4);

    EntryHistory many;
    for (int i = 1; i <= 150; ++i)
        many.visit({3, i});
    EXPECT_EQ(many.size(), EntryHistory::kLimit);
    std::optional<EntryHistory::Entry> oldest;
    // The walk starts on the newest entry, 150, and ends when back returns nothing, so the last
    // value kept is the oldest step. With 100 steps kept out of 150, that is 150 - 100 + 1 = 51.
    while (auto e = many.back(all))
        oldest = e;
    EXPECT_EQ(oldest->id, 51);
}

class HistoryTest : public WindowTest {
protected:
    // The key goes to whichever widget holds the focus, as a real key press would, so a test needs
    // a shown window with a focused widget before it calls this.
    void altKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier); }
};

// The walk covers four steps: بيت, قلم and كاتب of ar2fa, then قلم of Lisan. As قلم stands in both
// dictionaries, the headword alone does not prove where the window is, and the dictionary is
// checked beside it.
TEST_F(HistoryTest, AltArrowsWalkTheShownEntriesAcrossDictionariesSkippingDeletedOnes) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan(), sampleSihah());
    TMainForm& w = open(db);
    ASSERT_EQ(currentHeadword(), QStringLiteral("بيت"));
    // The entry shown at start is the first step of the history, so there is nothing to go back to
    // until another one is shown.
    EXPECT_FALSE(w.HistoryBack->isEnabled());
    w.DataSetNext1->trigger(); // قلم
    w.DataSetNext1->trigger(); // كاتب
    ctrl(w.DBGrid1, Qt::Key_L);
    ASSERT_EQ(w.MojamType, DictionaryKind::Lisan);
    ASSERT_EQ(currentHeadword(), QStringLiteral("قلم"));

    // Back into the other dictionary: switched as its radio button does.
    altKey(Qt::Key_Left);
    EXPECT_EQ(w.MojamType, DictionaryKind::ar2fa);
    EXPECT_TRUE(w.RadioButton1->isChecked());
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(panel(3), QStringLiteral("ع - ف"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("كاتب"));
    EXPECT_EQ(w.DBText1->text(), QStringLiteral("كاتب"));
    altKey(Qt::Key_Left);
    EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
    altKey(Qt::Key_Right);
    EXPECT_EQ(currentHeadword(), QStringLiteral("كاتب"));

    // قلم of ar2fa is deleted: back passes over it to the first entry.
    RowStore& rows = w.store.tables().table(QStringLiteral("ar2fa"));
    // Slots of deleted rows still count in slotCount(), so each row must be live before its text
    // is compared. The row is deleted in the store itself and not through a window command, while
    // the history still has a step for it.
    for (uint32_t r = 0; r < rows.slotCount(); ++r)
        if (rows.row(r).live() && rows.row(r).text(Column::Vag) == QStringLiteral("قلم"))
            rows.deleteRow(r, rows.row(r));
    // Deleting a row the grid is not on must leave the current entry where it was.
    EXPECT_EQ(currentHeadword(), QStringLiteral("كاتب"));
    w.HistoryBack->trigger();
    EXPECT_EQ(currentHeadword(), QStringLiteral("بيت"));
    EXPECT_FALSE(w.HistoryBack->isEnabled());
    w.HistoryForward->trigger();
    EXPECT_EQ(currentHeadword(), QStringLiteral("كاتب"));
    w.HistoryForward->trigger();
    EXPECT_EQ(w.MojamType, DictionaryKind::Lisan);
    EXPECT_TRUE(w.RadioButton3->isChecked());
    EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
    EXPECT_FALSE(w.HistoryForward->isEnabled());
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(HistoryTest, BackLeavesAFilterThatHidesTheEntryAndTheButtonsSpeakBothLanguages) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.Edit2->setFocus();       // the prompt goes: the whole list from its first row
    w.DataSetNext1->trigger(); // قلم
    // Two letters are enough to start the filter. Its first row, كتاب, becomes the entry shown,
    // which puts قلم one step back.
    w.Edit2->setText(QStringLiteral("كت"));
    ASSERT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
    ASSERT_EQ(currentHeadword(), QStringLiteral("كتاب"));
    // قلم does not contain كت, so the filtered list has no row for it. The window has to return to
    // the whole list before it can go there.
    w.HistoryBack->trigger();
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));

    QWidget* back = child<QWidget>("ToolButtonBack");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accessibleName(), QStringLiteral("رجوع"));
    // The hint text holds two parts parted by a bar; section 1 is what follows the bar, and that
    // part is the status tip.
    EXPECT_EQ(w.HistoryBack->statusTip(),
              QString::fromUtf16(texts::kHistoryBack.hint.arabic).section(u'|', 1));
    w.N10->trigger();
    EXPECT_EQ(back->accessibleName(), QStringLiteral("بازگشت"));
    EXPECT_EQ(w.HistoryForward->toolTip(), QStringLiteral("پیش"));
}

// ---- Loose matching -----------------------------------------------------------

TEST_F(WindowTest, TheTableOfLooseCasesThroughTheFilterBox) {
    TempDatabase::Entries entries;
    // The translation is only a filler, since the filter looks at headwords.
    for (const auto& c : lexora::testing::kLooseCases)
        entries.push_back({QString::fromUtf16(c.headword), QStringLiteral("-")});
    TempDatabase db(entries);
    TMainForm& w = open(db);
    ASSERT_FALSE(w.LooseMatching->isChecked());
    ASSERT_EQ(w.LooseMatching->parent(), &w);
    EXPECT_TRUE(w.Help1->actions().contains(w.LooseMatching));
    w.Edit2->setFocus();
    // Plain comes first because the action toggles: one trigger from the unchecked start turns
    // loose matching on for the second pass.
    for (bool loose : {false, true}) {
        if (loose)
            w.LooseMatching->trigger();
        ASSERT_EQ(w.Loose, loose);
        for (const auto& c : lexora::testing::kLooseCases) {
            w.Edit2->clear();
            // The text is typed, not set, so that it passes through the letter substitution for
            // typed keys, such as kaf to keheh. The box is cleared first, or the letters would be
            // added to those of the case before.
            typeText(w.Edit2, QString::fromUtf16(c.typed));
            QStringList shownHeadwords;
            for (int i = 0; i < shown()->displayCount(); ++i)
                shownHeadwords << shown()->rowAt(i).text(Column::Vag);
            // All headwords of the table are in one list, so a typed text may also find those of
            // other cases. Only the presence of the case's own headword is judged.
            EXPECT_EQ(shownHeadwords.contains(QString::fromUtf16(c.headword)),
                      loose ? c.loose : c.plain)
                << QString::fromUtf16(c.typed).toStdString() << (loose ? " loose" : " plain");
        }
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(WindowTest, APlainFilterThatFindsNothingTellsWhatLooseMatchingWouldFind) {
    // The vowel marks stand between the letters, so شمس is not a plain part of شَمْسٌ or شَمْسِيّ.
    // The plain filter finds 0 rows and the loose one 2.
    TempDatabase db({{QStringLiteral("شَمْسٌ"), QStringLiteral("خورشید")},
                     {QStringLiteral("شَمْسِيّ"), QStringLiteral("خورشیدی")},
                     {QStringLiteral("قلم"), QStringLiteral("خودکار")}});
    TMainForm& w = open(db);
    w.Edit2->setFocus();
    typeText(w.Edit2, QStringLiteral("شمس"));
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 0"));
    EXPECT_EQ(panel(0), QStringLiteral("لا مداخل؛ مع تجاهل الحركات والهمزات: 2"));
    // The next filter that finds something takes the hint away.
    w.Edit2->setText(QStringLiteral("قل"));
    EXPECT_EQ(panel(0), QString());
    w.N10->trigger();
    w.Edit2->setText(QStringLiteral("شمس"));
    EXPECT_EQ(panel(0), QStringLiteral("مدخلی نیست؛ با نادیده گرفتن اعراب و همزه: 2"));

    // Switching loose matching on runs the applied filter again.
    w.LooseMatching->trigger();
    // The box still holds شمس and nothing was typed since, so the two rows can only come from the
    // filter being run again by the switch.
    EXPECT_EQ(shown()->rowCount(), 2);
    EXPECT_EQ(panel(1), QStringLiteral("تعداد: 2"));
    EXPECT_EQ(w.LooseMatching->text(), QStringLiteral("نادیده گرفتن &اعراب و همزه"));
    // The search box too.
    w.NamayeshKol->click();
    w.Edit3->setFocus();
    // With the marks ignored, شمسي is a prefix of شَمْسِيّ but not of شَمْسٌ, so the search must
    // pass the first row and stop at the second.
    typeText(w.Edit3, QStringLiteral("شمسي"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("شَمْسِيّ"));
}

TEST_F(WindowTest, TheLooseHintShowsWholeAndOnlyTooNarrowAPanelCutsItsMiddle) {
    TempDatabase db({{QStringLiteral("شَمْسٌ"), QStringLiteral("خورشید")},
                     {QStringLiteral("شَمْسِيّ"), QStringLiteral("خورشیدی")},
                     {QStringLiteral("قلم"), QStringLiteral("خودکار")}});
    TMainForm& w = open(db);
    auto* hint = dynamic_cast<StatusPanel*>(w.StatusPanels[0]);
    ASSERT_NE(hint, nullptr);
    // Taken before any hint is shown, since the panel grows with its text and later widths are
    // compared with this one.
    const int layoutWidth = hint->width();
    EXPECT_EQ(layoutWidth, w.scaled(150));
    for (bool farsi : {false, true}) {
        SCOPED_TRACE(farsi ? "Persian" : "Arabic");
        farsi ? w.N10->trigger() : w.N9->trigger();
        w.Edit2->setText(QStringLiteral("شمس"));
        // The panel's new size may wait in the event queue, so pending events are run before
        // anything is measured.
        QApplication::processEvents();
        ASSERT_TRUE(hint->text().endsWith(u": 2")) << hint->text().toStdString();
        EXPECT_GT(hint->fontMetrics().horizontalAdvance(hint->text()), layoutWidth)
            << "a hint longer than the panel's layout width";
        // The contents rectangle leaves out the frame, so this asks for room for the text itself
        // and not just for a wide enough panel.
        EXPECT_GE(hint->contentsRect().width(),
                  hint->fontMetrics().horizontalAdvance(hint->text()));
        EXPECT_EQ(hint->shownText(), hint->text());
        w.Edit2->setText(QStringLiteral("قل"));
        QApplication::processEvents();
        EXPECT_EQ(hint->width(), layoutWidth);
    }
    // Narrower than its text, the panel keeps the start and the number.
    hint->setText(QString::fromUtf16(texts::kLooseWouldFind.arabic).arg(1234));
    // The panel is forced back to its layout width after the text is set, which makes it too
    // narrow for the text.
    hint->resize(layoutWidth, hint->height());
    const QString shown = hint->shownText();
    EXPECT_NE(shown, hint->text());
    // Qt writes three dots where the font has no ellipsis character, so either form is accepted.
    EXPECT_TRUE(shown.contains(u'\u2026') || shown.contains(QStringLiteral("...")))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"1234")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(hint->text().left(2))) << shown.toStdString();
}

TEST_F(WindowTest, LooseMatchingIsKeptAsASeventhSettingsLineOnlyWhileOn) {
    TempDatabase db(sampleAr2fa());
    // Reads the settings file again at each call. Empty parts are skipped so that the line break
    // ending the last line does not count as a line of its own.
    auto lines = [&] {
        // Whatever the letter case of the name the program gave the file.
        QString cfg;
        for (const QString& name : QDir(db.folder()).entryList(QDir::Files))
            if (name.compare(QStringLiteral("Lexora.cfg"), Qt::CaseInsensitive) == 0)
                cfg = db.folder() + name;
        QFile f(cfg);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    open(db).LooseMatching->trigger();
    // The settings are written when the window stops, so it must be destroyed before the file is
    // read. References to the window are dead from here on.
    form.reset();
    EXPECT_EQ(lines().size(), 7);
    EXPECT_EQ(lines().value(6), QStringLiteral("1"));
    TMainForm& again = open(db);
    EXPECT_TRUE(again.Loose);
    EXPECT_TRUE(again.LooseMatching->isChecked());
    // Turned off again, the option leaves no line behind: the file has six lines, and the next
    // start takes the missing seventh as off.
    again.LooseMatching->trigger();
    form.reset();
    EXPECT_EQ(lines().size(), 6);
    EXPECT_FALSE(open(db).Loose);
}

// ---- Full-text search ---------------------------------------------------------

TEST_F(WindowTest, CtrlShiftFListsTheEntriesWhoseTranslationHoldsTheTextAndMarksIt) {
    // In the Lisan entries the first two translations hold الكتاب and the third does not, so two
    // hits are expected.
    TempDatabase db(sampleAr2fa(), sampleFa2ar(),
                    {{QStringLiteral("كتب"), QStringLiteral("الكتاب معروف")},
                     {QStringLiteral("قلم"), QStringLiteral("القلم الذي يكتب به الكتاب")},
                     {QStringLiteral("ماء"), QStringLiteral("معروف")}});
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_L);
    // The answer is queued before the key is pressed because the command asks for its text at
    // once. It is written with the Persian keheh while the translations have the Arabic kaf, so
    // the search has to fold the two.
    Dialogs::queueText(QStringLiteral("کتاب"));
    QTest::keyClick(w.DBGrid1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.MojamType, DictionaryKind::Lisan); // Ctrl+Shift+F is not Ctrl+F
    ASSERT_EQ(w.DBGrid1->dataSource(), w.fullTextSource());
    EXPECT_EQ(shown()->rowCount(), 2);
    // قلم is listed first though it was given second, so the hits do not follow the order in which
    // the entries were given.
    EXPECT_EQ(currentHeadword(), QStringLiteral("قلم"));
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 2"));
    EXPECT_EQ(panel(2), QStringLiteral("في الترجمات: کتاب"));
    EXPECT_EQ(w.DBMemo2->dataSource(), w.fullTextSource());
    // Each place the text stands in the memo is marked, as it is written.
    auto marked = [&] {
        QStringList out;
        for (const QTextEdit::ExtraSelection& s : w.DBMemo2->extraSelections())
            out << s.cursor.selectedText();
        return out;
    };
    // The mark covers the memo's own spelling with kaf, not the keheh of the query. يكتب in the
    // same translation has no alef and stays unmarked.
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("كتاب")}));
    w.DataSetNext1->trigger();
    EXPECT_EQ(currentHeadword(), QStringLiteral("كتب"));
    // The marks belong to the row shown and have to be found anew when it changes.
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("كتاب")}));

    // The language switch keeps the list and names it in Persian.
    w.N10->trigger();
    EXPECT_EQ(panel(2), QStringLiteral("در ترجمه\u200Cها: کتاب"));
    EXPECT_EQ(w.FullTextSearch->text(), QStringLiteral("جستجو در &ترجمه\u200Cها"));
    // Show all leaves it, and the marks go.
    w.NamayeshKol->click();
    // DataSource5 is the whole list of Lisan, so leaving the hits keeps the dictionary they were
    // found in.
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource5);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(WindowTest, FullTextSearchRefusesShortTextAndIsKeptInStepWithTheWindowsOwnPosts) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    // Two letters are one short of the least length of three, so an error box is shown and the
    // grid keeps its list.
    Dialogs::queueText(QStringLiteral("خا"));
    w.FullTextSearch->trigger();
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_EQ(Dialogs::shown().last().text,
              QStringLiteral("يجب أن يكون نص البحث في الترجمات 3 أحرف أو أكثر."));
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);

    // Called directly, this skips the question for the text. It also makes a first search before
    // the edit below, so the later one shows whether a post reaches the search.
    w.showFullTextResults(QStringLiteral("خانه"));
    EXPECT_EQ(shown()->rowCount(), 2); // بيت, مكتبة
    w.NamayeshKol->click();
    w.N12->trigger(); // edit mode
    ASSERT_TRUE(w.store.ADOTable2.locate(u"zvag", u"قلم"));
    w.store.ADOTable2.edit();
    // Only the translation is changed. The new text holds خانه, so قلم joins بيت and مكتبة and the
    // count goes from 2 to 3 after the post.
    w.store.ADOTable2.change({.tarjome = QStringLiteral("خودکار، قلم خانه")});
    w.store.ADOTable2.post();
    w.showFullTextResults(QStringLiteral("خانه"));
    EXPECT_EQ(shown()->rowCount(), 3);

    // Every key of the window belongs to one action only.
    QSet<QString> keys;
    // Qt triggers neither of two active actions that share a shortcut, so a key used twice would
    // stop both commands. Actions without a key are passed over.
    for (QAction* a : w.findChildren<QAction*>())
        if (!a->shortcut().isEmpty()) {
            EXPECT_FALSE(keys.contains(a->shortcut().toString())) << a->objectName().toStdString();
            keys.insert(a->shortcut().toString());
        }
    EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+Shift+F")));
}

TEST_F(WindowTest, TheFullTextIndexIsNotBuiltInsideARunningSave) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    // A save that waits in its synchronisation holds the write transaction.
    w.store.ADOConnection1.beginWrite();
    // Four letters pass the length rule, so the box that follows can only be about the running
    // save.
    Dialogs::queueText(QStringLiteral("خانه"));
    w.FullTextSearch->trigger();
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_EQ(Dialogs::shown().last().text,
              QStringLiteral("لا يمكن بناء فهرس البحث في الترجمات أثناء حفظ مدخل. أعد المحاولة "
                             "بعد انتهاء الحفظ."));
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    // The write must be ended before the next search, which would otherwise be refused in the same
    // way.
    w.store.ADOConnection1.endWrite();
    // Once it has ended, the same command builds and shows the hits.
    w.showFullTextResults(QStringLiteral("خانه"));
    EXPECT_EQ(shown()->rowCount(), 2);
    // Still the one box from the refused search: the second one raised none.
    EXPECT_EQ(errorBoxes(), 1);
}

} // namespace
} // namespace lexora::app::testing
