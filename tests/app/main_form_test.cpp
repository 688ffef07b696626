// Start and stop, the entry list, languages and dictionary switching.

#include "tests/app/window_test_support.h"

#include "app/texts.h"

#include "platform/keyboard.h"

#include <QActionGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>

namespace lexora::app::testing {
namespace {

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

QColor baseColor(QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// Writes the settings file the window reads at start from `folder`.
void writeSettings(const QString& folder, const char* lines) {
    QFile cfg(QDir(folder).filePath(QStringLiteral("Lexora.cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    ASSERT_EQ(cfg.write(lines), qint64(qstrlen(lines)));
}

// ---- Start and stop ---------------------------------------------------------

TEST_F(WindowTest, FirstStartShowsArabicToPersianInArabicFromItsFirstRow) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan(), sampleSihah());
    const QFont desktop = QApplication::font();
    TMainForm& w = open(db);
    // The window is built under its own font; dialogs keep the desktop's.
    EXPECT_EQ(QApplication::font(), desktop);
    EXPECT_NE(QApplication::font(), w.font());

    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(w.MojamType, DictionaryKind::ar2fa);
    EXPECT_FALSE(w.FarsiUi);
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    // The followers show what the grid shows.
    EXPECT_EQ(w.DBNavigator1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(w.DBMemo2->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(w.DBText1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(shown()->currentPos(), 0);
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 5"));
    EXPECT_EQ(panel(2), QStringLiteral("کل الکلمات"));
    EXPECT_EQ(panel(3), QStringLiteral("ع - ف"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("معجم عربي - فارسي"));
    // No version resource in the program file: the bare title.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("معجم لکسورا الإلکتروني"));
    EXPECT_TRUE(w.RadioButton1->isChecked());
    EXPECT_TRUE(w.N7->isChecked());
    EXPECT_TRUE(w.N9->isChecked());
    EXPECT_EQ(w.DBGrid1->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w.DBGrid1->font().pixelSize(), 11);
    EXPECT_EQ(w.DBMemo2->font(), w.DBGrid1->font());
    EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1);
    // Read-only at start.
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    EXPECT_TRUE(w.DBMemo2->isReadOnly());
    EXPECT_EQ(w.DBNavigator1->visibleButtons().size(), 4);
    EXPECT_EQ(w.DBText1->text(), w.store.ADOTable2.text(u"vag"));
    EXPECT_EQ(platform::requestedKeyboardLayout(), QStringLiteral("00000429"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
}

// With a dictionary longer than a page, the start paints its first rows and
// reads the whole table after the first paint. The
// count waits for the whole table; and whatever the user does first, even
// before that read is in, meets the whole table.
TEST_F(WindowTest, TheFirstPageIsPaintedFirstAndTheWholeDictionaryFollows) {
    using namespace Qt::StringLiterals;
    TempDatabase::Entries entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back({u"ب"_s + QString::number(1000 + i), u"x"_s});
    TempDatabase db(entries, sampleFa2ar());
    for (const bool userFirst : {false, true}) {
        SCOPED_TRACE(userFirst ? "a key pressed before the whole table is in" : "no input");
        form = std::make_unique<TMainForm>(db.folder(), QCoreApplication::applicationFilePath(),
                                           UserFiles{db.folder(), db.path(), true, QString()},
                                           nullptr, TMainForm::kFirstPageRows);
        EXPECT_TRUE(form->store.isPartial(DictionaryKind::ar2fa));
        EXPECT_LT(shown()->rowCount(), 300);
        EXPECT_EQ(shown()->text(u"vag"_s), u"ب1000"_s);
        form->show();
        EXPECT_EQ(panel(1), QStringLiteral("العدد: ")) << "not the count of the first rows";
        if (userFirst) {
            QTest::keyClick(form->DBGrid1, Qt::Key_End, Qt::ControlModifier);
            EXPECT_FALSE(form->store.isPartial(DictionaryKind::ar2fa));
            EXPECT_EQ(shown()->text(u"vag"_s), u"ب1299"_s);
        }
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTRY_COMPARE(panel(1), QStringLiteral("العدد: 300"));
        EXPECT_FALSE(form->store.isPartial(DictionaryKind::ar2fa));
        EXPECT_EQ(shown()->rowCount(), 300);
        EXPECT_EQ(shown()->currentPos(), userFirst ? 299 : 0);
        EXPECT_EQ(errorBoxes(), 0);
        form.reset();
    }
}

// Stands in for the About box: counts how often it is shown.
class CountingDialog : public QDialog {
public:
    int exec() override { return ++shown; }
    int shown = 0;
};

// The box is made when first asked for, once, and leaves the list alone.
TEST_F(WindowTest, AboutBoxIsMadeOnFirstUseAndLeavesTheListWhereItWas) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    CountingDialog about;
    int made = 0;
    w.makeAboutBox = [&]() -> QDialog* {
        ++made;
        return &about;
    };
    EXPECT_EQ(made, 0);
    shown()->next();
    w.N3->trigger();
    w.N3->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(about.shown, 2);
    EXPECT_EQ(shown()->currentPos(), 1);
    w.AboutBox = nullptr;
}

TEST_F(WindowTest, VersionResourceOfTheProgramFileEndsTheCaption) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db, QStringLiteral(LEXORA_EXECUTABLE));
    EXPECT_EQ(w.VersionSuffix, QStringLiteral("  ::  2.1.1.0"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("معجم لکسورا الإلکتروني  ::  2.1.1.0"));
}

TEST_F(WindowTest, MissingDatabaseShowsTwoErrorsAndTheLayoutTexts) {
    QTemporaryDir empty;
    TMainForm& w = openFolder(empty.path() + u'/');

    // One box while the window is made, a second when it is first shown.
    ASSERT_EQ(errorBoxes(), 2);
    EXPECT_EQ(Dialogs::shown()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(Dialogs::shown()[0].text.contains(QStringLiteral("Lexora.mdb")));
    EXPECT_EQ(w.MojamType, DictionaryKind::fa2ar);
    EXPECT_FALSE(w.FarsiUi);
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(panel(1), QStringLiteral("العدد:"));
    EXPECT_EQ(panel(3), QStringLiteral("ع - ف"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("معجم لکسورا"));
    EXPECT_TRUE(w.isVisible());
    // Nothing was read, so nothing of the user's is overwritten at stop.
    form.reset();
    EXPECT_EQ(errorBoxes(), 2);
}

// Whatever lies in place of the database, the window says it cannot be read
// and leaves the file exactly as it found it, with nothing beside it.
TEST_F(WindowTest, ForeignAndDamagedFilesInPlaceOfTheDatabaseAreReportedAndKept) {
    struct Case {
        const char* name;
        QByteArray bytes;       // empty: the first `length` bytes of `corpusFile`
        const char* corpusFile; // in the shared corpus; skipped when it is absent
        qint64 length;          // -1: the whole file
        const char* settings;   // the settings file beside the database, or none
        int boxes;              // error boxes shown; -1: at least one
        const char16_t* start;  // how the first box's text starts, or none
    };
    const Case cases[] = {
        {"text file", QByteArray("vag\ttarjome\n"), nullptr, -1, nullptr, 2, nullptr},
        // An Access file without the dictionary's tables cannot be converted.
        {"Access file of another program", {}, "access/nwind.mdb", -1, nullptr, 2, nullptr},
        // Cut after its first pages: the catalogue points past the end. The
        // box speaks the user's language (Persian in the settings) and names
        // the file.
        {"damaged Access dictionary",
         {},
         "access/arabic-text.accdb",
         40960,
         "2\r\n1\r\nTahoma\r\n8\r\nclWindowText\r\n0\r\n",
         -1,
         u"فرهنگ اکسس "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        if (c.corpusFile) {
            QFile source(QStringLiteral(LEXORA_CORPUS_DIR "/") + QLatin1String(c.corpusFile));
            if (!source.open(QIODevice::ReadOnly))
                continue; // the corpus is not on this machine
            bytes = c.length < 0 ? source.readAll() : source.read(c.length);
        }
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("data")));
        const QString path = folder.path() + QStringLiteral("/data/Lexora.mdb");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        if (c.settings) {
            ASSERT_NO_FATAL_FAILURE(writeSettings(folder.path(), c.settings));
        }
        Dialogs::reset();
        TMainForm& w = openFolder(folder.path() + u'/');
        if (c.boxes < 0) {
            ASSERT_GE(errorBoxes(), 1);
        } else {
            EXPECT_EQ(errorBoxes(), c.boxes);
            EXPECT_FALSE(w.store.ADOTable2.active());
        }
        if (c.start) {
            const QString text = Dialogs::shown()[0].text;
            EXPECT_TRUE(text.startsWith(s(c.start))) << text.toStdString();
            EXPECT_TRUE(text.contains(path)) << text.toStdString();
        }
        form.reset();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << "the file is left as it was";
        EXPECT_EQ(QDir(folder.path() + QStringLiteral("/data")).entryList(QDir::Files),
                  QStringList{QStringLiteral("Lexora.mdb")});
    }
}

TEST_F(WindowTest, UnpostedEditIsDroppedWhenTheWindowCloses) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.N12->trigger();
    ASSERT_EQ(currentHeadword(), QStringLiteral("بيت"));
    w.DBMemo2->setFocus();
    w.DBMemo2->moveCursor(QTextCursor::End);
    typeText(w.DBMemo2, QStringLiteral(" X"));
    ASSERT_EQ(shown()->state(), Dataset::State::Edit);
    form.reset();
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from ar2fa where vag='بيت'")),
              QStringLiteral("خانه"));
}

// ---- Entry list ---------------------------------------------------------------

TEST_F(WindowTest, EnteringTheFilterBoxClearsItsPromptOnce) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    shown()->last();
    auto* edit2 = child<QLineEdit>("Edit2");
    EXPECT_EQ(edit2->text(), QStringLiteral("Ctrl+D"));

    edit2->setFocus();
    EXPECT_EQ(edit2->text(), QString());
    EXPECT_EQ(edit2->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(shown()->currentPos(), 0); // show all went to the first row
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 5"));

    // Later entries change nothing, and the prompt never comes back.
    typeText(edit2, QStringLiteral("x"));
    w.DBGrid1->setFocus();
    edit2->setFocus();
    EXPECT_EQ(edit2->text(), QStringLiteral("x"));

    // The show-all button on the whole list goes back to the first row.
    shown()->last();
    QTest::mouseClick(w.NamayeshKol, Qt::LeftButton);
    EXPECT_EQ(shown()->currentPos(), 0);
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 5"));
}

TEST_F(WindowTest, FilterRunsFromTwoCharactersWithTheTypedLettersSubstituted) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    auto* edit2 = child<QLineEdit>("Edit2");
    edit2->setFocus();

    // One letter: the whole list, first row, count.
    typeText(edit2, s(u"\u0643")); // Arabic kaf, typed
    EXPECT_EQ(edit2->text(), s(u"\u06A9")) << "typed kaf becomes keheh";
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 5"));

    typeText(edit2, s(u"\u062A"));
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
    EXPECT_EQ(w.DBMemo2->dataSource(), &w.store.DataSource4);
    EXPECT_EQ(w.DBText1->dataSource(), &w.store.DataSource4);
    EXPECT_EQ(w.DBNavigator1->dataSource(), &w.store.DataSource4);
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2); // كتاب, مكتبة
    EXPECT_EQ(panel(2), s(u"تحدید المداخل: \u06A9\u062A"));
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 2"));
    EXPECT_EQ(baseColor(edit2), QColor(254, 211, 215));
    EXPECT_EQ(w.DBText1->text(), w.store.ADOQuery1.text(u"vag"));

    // Back under two characters: the whole list again, untinted.
    QTest::keyClick(edit2, Qt::Key_Backspace);
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(panel(2), QStringLiteral("کل الکلمات"));
    EXPECT_EQ(baseColor(edit2), w.palette().color(QPalette::Base));
}

TEST_F(WindowTest, FilterCases) {
    struct Case {
        const char16_t* text;
        int rows;                 // -1: the whole list is shown
        const char16_t* headword; // the current row's, or empty
    };
    const Case cases[] = {
        {u" \u0643 ", -1, u"بيت"},     // one letter among blanks
        {u"\u0643\u062A", 2, u"كتاب"}, // Arabic letters
        {u"\u06A9\u062A", 2, u"كتاب"}, // the Persian form folds to the same key
        {u"\u0643\u062A ", 0, u""},    // the blank stays in the pattern
        {u"\u0632\u0632", 0, u""},     // nothing matches
        {u"\u064A\u062A", 1, u"بيت"},  // yeh
        {u"\u06CC\u062A", 1, u"بيت"},  // Farsi yeh finds it too
    };
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // Set as pasted: the program change runs the same handler.
        w.Edit2->setText(s(c.text));
        if (c.rows < 0) {
            EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
        } else {
            EXPECT_EQ(w.DBGrid1->model()->rowCount(), c.rows);
            EXPECT_EQ(panel(1), QStringLiteral("العدد: %1").arg(c.rows));
            EXPECT_EQ(panel(2), s(u"تحدید المداخل: ") + s(c.text));
        }
        EXPECT_EQ(w.DBText1->text(), s(c.headword));
        if (c.rows == 0) {
            EXPECT_EQ(w.DBMemo2->toPlainText(), QString());
        }
    }
}

TEST_F(WindowTest, PastedTextKeepsItsLetters) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    w.Edit2->setFocus();
    QApplication::clipboard()->setText(s(u"\u0643\u064A"));
    QTest::keyClick(w.Edit2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.Edit2->text(), s(u"\u0643\u064A"));
}

TEST_F(WindowTest, SearchMovesToTheFirstKeyWithThePrefix) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    auto* edit3 = child<QLineEdit>("Edit3");
    edit3->setFocus();
    EXPECT_EQ(edit3->text(), QString()); // the prompt went, nothing moved
    EXPECT_EQ(shown()->currentPos(), 0);

    typeText(edit3, s(u"\u0645\u0643")); // مك
    EXPECT_EQ(edit3->text(), s(u"\u0645\u06A9"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("مكتبة"));
    EXPECT_EQ(w.DBText1->text(), QStringLiteral("مكتبة"));
    // No match: the row stays.
    typeText(edit3, s(u"\u0632"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("مكتبة"));

    // Within a filter only the filtered rows are searched.
    w.Edit2->setText(s(u"\u0643\u062A"));
    edit3->setText(s(u"\u0643"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("كتاب"));
    edit3->setText(s(u"\u0645"));
    EXPECT_EQ(currentHeadword(), QStringLiteral("مكتبة"));
    // An empty box moves nothing.
    edit3->clear();
    EXPECT_EQ(currentHeadword(), QStringLiteral("مكتبة"));
}

TEST_F(WindowTest, PostFromTheWholeListSyncsTheOppositeDictionaryButNotFromAFilter) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.N12->trigger();
    ASSERT_TRUE(w.N12->isChecked());

    // Whole list: the new translation word becomes an entry of fa2ar.
    w.Edit3->setText(QStringLiteral("قلم"));
    ASSERT_EQ(currentHeadword(), QStringLiteral("قلم"));
    w.DBMemo2->setFocus();
    w.DBMemo2->moveCursor(QTextCursor::End);
    typeText(w.DBMemo2, QStringLiteral("، مداد"));
    QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from ar2fa where vag='قلم'")),
              QStringLiteral("خودکار، مداد"));
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from fa2ar where vag='مداد'")),
              QStringLiteral("قلم"));
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from fa2ar where vag='خودکار'")),
              QStringLiteral("قلم"));

    // Filtered list: the post is written, fa2ar is left alone.
    const QString fa2arRows = db.queryText(QStringLiteral("select count(*) from fa2ar"));
    w.Edit2->setText(QStringLiteral("بي"));
    ASSERT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);
    ASSERT_EQ(currentHeadword(), QStringLiteral("بيت"));
    w.DBMemo2->setFocus();
    w.DBMemo2->moveCursor(QTextCursor::End);
    typeText(w.DBMemo2, QStringLiteral("، منزل"));
    QTest::mouseClick(child<QToolButton>("nbPost"), Qt::LeftButton);
    EXPECT_EQ(db.queryText(QStringLiteral("select tarjome from ar2fa where vag='بيت'")),
              QStringLiteral("خانه، منزل"));
    EXPECT_EQ(db.queryText(QStringLiteral("select count(*) from fa2ar")), fa2arRows);
}

// ---- Languages ----------------------------------------------------------------

TEST_F(WindowTest, LanguageSwitchRewritesEveryTextAndBackAgain) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    auto captionOf = [&](const char* name) {
        if (auto* m = w.findChild<QMenu*>(QLatin1String(name)))
            return m->title();
        return w.findChild<QAction*>(QLatin1String(name))->text();
    };

    w.N10->trigger();
    EXPECT_TRUE(w.FarsiUi);
    EXPECT_TRUE(w.N10->isChecked());
    EXPECT_FALSE(w.N9->isChecked());
    for (const texts::MenuCaption& m : texts::kMenuCaptions)
        EXPECT_EQ(captionOf(m.item), m.caption.persian) << m.item;
    // The zero-width non-joiner stays in the update item's caption.
    EXPECT_TRUE(captionOf("N13").startsWith(s(u"\u0628\u0647\u200C\u0631")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("فرهنگ دیجیتالی لکسورا"));
    EXPECT_EQ(platform::applicationTitle(), QStringLiteral("فرهنگ دیجیتالی لکسورا"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("فهرست سازی:"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("جستجو:"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("ترجمه کلمه: "));
    EXPECT_EQ(w.NamayeshKol->text(), QStringLiteral("نمایش کل"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("فرهنگ عربی به فارسی"));
    EXPECT_EQ(panel(1), QStringLiteral("تعداد: 5"));
    EXPECT_EQ(panel(2), QStringLiteral("کل کلمات"));
    // Dictionary items keep their own captions in Persian.
    EXPECT_EQ(w.N7->text(), QStringLiteral("عربي - &فارسي"));
    EXPECT_EQ(w.RadioButton1->text(), QStringLiteral("عربي - &فارسي"));

    w.N9->trigger();
    for (const texts::MenuCaption& m : texts::kMenuCaptions)
        EXPECT_EQ(captionOf(m.item), m.caption.arabic) << m.item;
    EXPECT_EQ(captionOf("N2"), QStringLiteral("م&ساعدة"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("تحدید القائمة"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("معجم لکسورا الإلکتروني"));

    // Clicking the marked item again keeps it marked.
    w.N9->trigger();
    EXPECT_TRUE(w.N9->isChecked());
    EXPECT_FALSE(w.FarsiUi);
}

TEST_F(WindowTest, LanguageSwitchWhileFilteredUsesItsOwnFilterLabel) {
    TempDatabase db(sampleAr2fa());
    TMainForm& w = open(db);
    w.Edit2->setText(QStringLiteral("كت"));
    ASSERT_EQ(panel(2), QStringLiteral("تحدید المداخل: كت"));
    w.N9->trigger();
    EXPECT_EQ(panel(2), QStringLiteral("القائمة المحددة: كت"));
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 2"));
    w.N10->trigger();
    EXPECT_EQ(panel(2), QStringLiteral("فهرست سازی: كت"));
    EXPECT_EQ(panel(1), QStringLiteral("تعداد: 2"));
}

// ---- Dictionary switching --------------------------------------------------------

TEST_F(WindowTest, MonolingualDictionariesNarrowTheListAndBilingualOnesRestoreIt) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan(), sampleSihah());
    TMainForm& w = open(db);
    const int start = w.Panel1->width();
    ASSERT_NE(start, 200);

    ctrl(w.DBGrid1, Qt::Key_L);
    EXPECT_EQ(w.MojamType, DictionaryKind::Lisan);
    EXPECT_EQ(w.Panel1->width(), 200);
    EXPECT_EQ(w.Panel1Tag, start);
    EXPECT_TRUE(w.RadioButton3->isChecked());
    EXPECT_TRUE(w.N15->isChecked());
    EXPECT_FALSE(w.N7->isChecked());
    EXPECT_EQ(w.Label3->text(), QStringLiteral("لسان العرب"));
    EXPECT_EQ(panel(3), QStringLiteral("لسان العرب"));
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 2"));

    ctrl(w.DBGrid1, Qt::Key_H);
    EXPECT_EQ(w.MojamType, DictionaryKind::Sihah);
    EXPECT_EQ(w.Panel1->width(), 200);
    EXPECT_EQ(w.Panel1Tag, start);
    EXPECT_TRUE(w.RadioButton4->isChecked());
    for (QAction* item : {w.N7, w.N8, w.N15, w.N16})
        EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource6);

    ctrl(w.DBGrid1, Qt::Key_F);
    EXPECT_EQ(w.MojamType, DictionaryKind::fa2ar);
    EXPECT_EQ(w.Panel1->width(), start);
    EXPECT_EQ(w.Panel1Tag, 0);
    EXPECT_TRUE(w.N8->isChecked());
    EXPECT_TRUE(w.RadioButton2->isChecked());
    EXPECT_EQ(w.Label3->text(), QStringLiteral("معجم فارسي - عربي"));
    EXPECT_EQ(panel(3), QStringLiteral("ف - ع"));

    // A radio button click switches; the width the user dragged to is the
    // one a later bilingual dictionary restores.
    QTest::mouseClick(w.RadioButton3, Qt::LeftButton);
    EXPECT_EQ(w.MojamType, DictionaryKind::Lisan);
    w.setPanel1Width(250);
    QTest::mouseClick(w.RadioButton4, Qt::LeftButton);
    EXPECT_EQ(w.Panel1Tag, 250);
    EXPECT_EQ(w.Panel1->width(), 200);
    QTest::mouseClick(w.RadioButton1, Qt::LeftButton);
    EXPECT_EQ(w.MojamType, DictionaryKind::ar2fa);
    EXPECT_EQ(w.Panel1->width(), 250);
    EXPECT_TRUE(w.N7->isChecked());

    // Entering a monolingual dictionary at exactly 200 saves nothing.
    w.setPanel1Width(200);
    ctrl(w.DBGrid1, Qt::Key_L);
    EXPECT_EQ(w.Panel1Tag, 0);
    ctrl(w.DBGrid1, Qt::Key_A);
    EXPECT_EQ(w.Panel1->width(), 200);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(WindowTest, SwitchingClearsTheFilterAndShowsTheWholeNewDictionary) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.Edit2->setText(QStringLiteral("كت"));
    ASSERT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);

    ctrl(w.Edit2, Qt::Key_F);
    EXPECT_EQ(w.Edit2->text(), QString());
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource3);
    EXPECT_EQ(panel(2), QStringLiteral("کل الکلمات"));
    EXPECT_EQ(panel(1), QStringLiteral("العدد: 3"));
    EXPECT_EQ(shown()->currentPos(), 0);

    // The same dictionary again from its key runs the whole switch.
    shown()->last();
    w.Edit2->setText(QStringLiteral("x"));
    ctrl(w.DBGrid1, Qt::Key_F);
    EXPECT_EQ(w.Edit2->text(), QString());
    EXPECT_EQ(shown()->currentPos(), 0);

    // A click on the radio button already selected does nothing.
    shown()->last();
    QTest::mouseClick(w.RadioButton2, Qt::LeftButton);
    EXPECT_EQ(shown()->currentPos(), 2);
}

TEST_F(WindowTest, SwitchingKeepsTheFilterPromptWhenItIsStillThere) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_F);
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("Ctrl+D"));
}

TEST_F(WindowTest, StartingOnASavedMonolingualDictionaryNarrowsTheList) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan(), sampleSihah());
    ASSERT_NO_FATAL_FAILURE(
        writeSettings(db.folder(), "3\r\n1\r\nTahoma\r\n9\r\nclWindowText\r\n1\r\n"));
    TMainForm& w = open(db);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(w.MojamType, DictionaryKind::Lisan);
    EXPECT_TRUE(w.FarsiUi);
    EXPECT_EQ(w.Panel1->width(), 200);
    EXPECT_TRUE(w.RadioButton3->isChecked());
    EXPECT_EQ(panel(1), QStringLiteral("تعداد: 2"));
    EXPECT_EQ(w.DBGrid1->font().pointSize(), 9);
    EXPECT_TRUE(w.DBGrid1->font().bold());
    const int saved = w.Panel1Tag;
    EXPECT_EQ(saved, w.scaled(300));
    ctrl(w.DBGrid1, Qt::Key_A);
    EXPECT_EQ(w.Panel1->width(), saved);

    // The stop writes the current choice back.
    form.reset();
    QFile cfg(db.folder() + QStringLiteral("Lexora.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cfg.readAll().startsWith("2\r\n1\r\nTahoma\r\n9\r\n"));
}

// The settings file's dictionary is opened and painted first; the other
// three open after the first paint, or at once when switched to first.
TEST_F(WindowTest, TheSettingsDictionaryOpensFirstAndTheOthersAfterThePaint) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan(), sampleSihah());
    ASSERT_NO_FATAL_FAILURE(
        writeSettings(db.folder(), "3\r\n1\r\nTahoma\r\n9\r\nclWindowText\r\n1\r\n"));
    {
        TMainForm unshown(db.folder(), QCoreApplication::applicationFilePath());
        EXPECT_TRUE(unshown.store.ADOTable5.active());
        EXPECT_FALSE(unshown.store.ADOTable2.active());
        EXPECT_FALSE(unshown.store.ADOTable3.active());
        EXPECT_FALSE(unshown.store.ADOTable6.active());
        // Switched to before it was opened: opened and shown at once.
        unshown.FarsiArabi->trigger();
        EXPECT_EQ(unshown.DBGrid1->dataSource(), &unshown.store.DataSource3);
        EXPECT_EQ(unshown.store.ADOTable3.rowCount(), int(sampleFa2ar().size()));
        // Edit mode opens both bilingual dictionaries: a save writes both.
        EXPECT_FALSE(unshown.store.ADOTable2.active());
        unshown.N12->trigger();
        EXPECT_TRUE(unshown.store.ADOTable2.active());
        EXPECT_FALSE(unshown.store.ADOTable6.active());
    }
    EXPECT_EQ(errorBoxes(), 0);
    // That window's stop wrote fa2ar into the settings file.
    TMainForm& w = open(db);
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource3);
    QTRY_VERIFY(w.store.ADOTable2.active() && w.store.ADOTable5.active() &&
                w.store.ADOTable6.active());
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(w.store.ADOTable6.rowCount(), int(sampleSihah().size()));
}

TEST_F(WindowTest, BrokenSettingsFileKeepsTheLayoutAndWhatWasReadBeforeIt) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar(), sampleLisan(), sampleSihah());
    ASSERT_NO_FATAL_FAILURE(writeSettings(db.folder(), "1\r\n1\r\nTahoma\r\nbig\r\n"));
    TMainForm& w = open(db);
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(Dialogs::shown()[0].text.contains(QStringLiteral("big")));
    // Lines 1 and 2 were read; no dictionary or language was applied.
    EXPECT_EQ(w.MojamType, DictionaryKind::fa2ar);
    EXPECT_TRUE(w.FarsiUi);
    EXPECT_EQ(w.Label1->text(), QString());
    EXPECT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource2);
    EXPECT_EQ(panel(1), QStringLiteral("تعداد: 5"));
    // A later switch brings the window in step with its fields.
    ctrl(w.DBGrid1, Qt::Key_F);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("فهرست سازی:"));
    EXPECT_EQ(panel(1), QStringLiteral("تعداد: 3"));
}

// The real program, started from a copy in a folder it may write: the font
// choice is remembered in $XDG_CACHE_HOME/lexora/, never beside the program.
TEST(ProgramStart, TheFontCacheGoesToTheUsersCacheFolderNotTheProgramFolder) {
    QTemporaryDir program, cache;
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_EXECUTABLE), program.filePath("lexora")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEXORA_SAMPLE_DB), program.filePath("data/Lexora.mdb")));
    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LEXORA_QUIT_AFTER"), QStringLiteral("paint"));
    start.setProcessEnvironment(env);
    start.start(program.filePath("lexora"), {});
    ASSERT_TRUE(start.waitForFinished(60000));
    ASSERT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();

    EXPECT_TRUE(QFileInfo(cache.filePath("lexora/lexora-font.cache")).isFile());
    EXPECT_EQ(
        QDir(program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("data"), QStringLiteral("lexora")}));
}

} // namespace
} // namespace lexora::app::testing
