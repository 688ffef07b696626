// The window on a Linux desktop: names for screen readers, a dark palette,
// Qt's own texts in the interface language, hints of disabled menu items,
// and where an installed program keeps each user's files.

#include "tests/desktop/read_only_fixture.h"

#include "app/desktop_texts.h"
#include "app/main_form.h"
#include "app/splitter_handle.h"
#include "dictionary/lexora_error.h"
#include "dictionary/program_paths.h"
#include "dictionary/store/plain/default_place.h"
#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "tests/support/cli_runner.h"
#include "tests/support/unprivileged_run.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexora::testing {
namespace {

using platform::Dialogs;

// A program folder with the fixture dictionary, as a build tree lays it out.
class WindowOnDesktop : public ::testing::Test {
protected:
    // SetUp runs before each test, so the dialog state left by an earlier test is dropped first
    // and test mode is then switched on afresh. The fixtures must be written before open(), which
    // builds a form on the folder journal inside dir.
    void SetUp() override {
        Dialogs::reset();
        Dialogs::setTesting(true);
        // ADD_FAILURE marks the test as failed but lets it go on, so a failure the program reports
        // through Dialogs counts even where no check looks for it.
        Dialogs::setFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        writeReadOnlyFixtures(dir.path());
    }
    void TearDown() override {
        // The form goes first, while test mode and the failure handler are still in place. With
        // the two lines swapped, a failure reported while the window closes would no longer reach
        // the handler.
        form.reset();
        Dialogs::reset();
    }
    // The trailing slash is part of the value: the database lies at this string followed directly
    // by data/Lexora.mdb.
    QString programFolder() const { return dir.path() + QStringLiteral("/journal/"); }
    // Assigns the new form over an earlier one, which is destroyed then. The returned reference is
    // good until form is reset or replaced. A window that does not become active fails the test
    // but is still returned, so the later checks run too.
    app::TMainForm& open() {
        form = std::make_unique<app::TMainForm>(programFolder(),
                                                QCoreApplication::applicationFilePath());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    // Declared before form, and members are destroyed in reverse order, so a form that still
    // exists is gone before its folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<app::TMainForm> form;
};

// One character between U+0600 and U+06FF is enough, so a name that mixes in Latin letters passes.
// An empty string gives false, and so a control without a name is caught by the same check as one
// named in English.
bool hasArabicScript(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    return false;
}

QString accessibleName(QWidget* w) {
    // A widget without an accessible interface gives an empty name instead of a crash, and the
    // caller's script check then fails on it.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

// Whatever a user can reach: buttons, boxes, the list, the memo, the bars.
bool isControl(QWidget* w) {
    // The casts accept subclasses, so QAbstractButton covers the tool, push and radio buttons at
    // once. A new kind of control that derives from none of these classes must be added here, or
    // the accessibility test passes over it.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QToolBar*>(w) || qobject_cast<platform::DBNavigator*>(w) ||
           qobject_cast<platform::DBText*>(w) || dynamic_cast<app::SplitterHandle*>(w);
}

// Runs the same checks in Arabic and then in Persian on one window, so the second round also shows
// that a switch of language renames controls that already exist. The Arabic names are kept for the
// comparison after the loop.
TEST_F(WindowOnDesktop, EveryControlHasAnAccessibleNameInTheInterfaceLanguage) {
    app::TMainForm& w = open();
    QMap<QString, QString> arabicNames;
    for (bool farsi : {false, true}) {
        SCOPED_TRACE(farsi ? "Persian" : "Arabic");
        // N10Click switches to Persian and N9Click to Arabic. The conditional is used only to
        // choose the call.
        farsi ? w.N10Click() : w.N9Click();
        int checked = 0;
        for (QWidget* c : w.findChildren<QWidget*>()) {
            // isVisibleTo leaves out widgets that are hidden within the window itself. The object
            // name is the one Qt gives to the overflow button it adds to a tool bar, which is not
            // one of the program's own controls.
            if (!c->isVisibleTo(&w) || !isControl(c) ||
                c->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            ++checked;
            const QString name = accessibleName(c);
            EXPECT_TRUE(hasArabicScript(name))
                << c->metaObject()->className() << " " << c->objectName().toStdString()
                << " is announced as \"" << name.toStdString() << "\"";
            // Filled in the first round only, as false comes first in the list. The key is the
            // object name, so controls that share a name, or have none, overwrite each other; the
            // comparison below looks up five named ones.
            if (!farsi)
                arabicNames[c->objectName()] = name;
        }
        // Keeps the loop from passing by finding nothing: if the filter above skipped too much, no
        // name would have been checked and no expectation would have failed.
        EXPECT_GE(checked, 25) << "tool buttons, radio buttons, navigator, boxes, list, memo";

        // The boxes are announced by their labels, which are their buddies.
        EXPECT_EQ(w.Label1->buddy(), w.Edit2);
        EXPECT_EQ(w.Label2->buddy(), w.Edit3);
        EXPECT_EQ(accessibleName(w.Edit2), w.Label1->text());
        EXPECT_EQ(accessibleName(w.Edit3), w.Label2->text());
        // Icon-only buttons: named for their command, described in the
        // interface language.
        auto* next = w.findChild<QToolButton*>(QStringLiteral("ToolButton15"));
        ASSERT_NE(next, nullptr);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(next);
        // The expected name comes from the program's own caption table, by the item name
        // FileOpenItem. The ampersand is taken out because it only marks the shortcut letter and
        // is not read aloud. If no entry matched, the caption would stay empty and differ from the
        // name found above.
        QString nextCaption;
        for (const app::texts::MenuCaption& m : app::texts::kMenuCaptions)
            if (qstrcmp(m.item, "FileOpenItem") == 0)
                nextCaption = m.caption.of(farsi).toString().remove(u'&');
        EXPECT_EQ(i->text(QAccessible::Name), nextCaption);
        EXPECT_EQ(
            i->text(QAccessible::Description),
            QString::fromUtf16(farsi ? u"رفتن به کلمه بعدی" : u"الانتقال إلى الكلمة التالية"));
    }
    // The names follow the language where the language has its own words.
    for (const char* name : {"ToolButton15", "ToolButton14", "DBGrid1", "DBMemo2", "nbFirst"}) {
        auto* c = w.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_NE(accessibleName(c), arabicNames.value(QLatin1String(name))) << name;
    }
}

// Contrast as the web's accessibility guidelines define it.
double contrast(const QColor& a, const QColor& b) {
    // Each channel is brought to 0..1 and made linear before it is weighted. The grey 0x35 is 53 /
    // 255 = 0.208, above 0.03928, so it becomes ((0.208 + 0.055) / 1.055) to the power 2.4, about
    // 0.036. The three weights add up to 1, so a grey's luminance equals its channel value.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    double l1 = luminance(a), l2 = luminance(b);
    // With the lighter colour on top the result does not depend on the order of the arguments and
    // is at least 1. White on black gives 1.05 / 0.05 = 21; the dark palette's 0xe8 text on 0x35
    // gives about 0.857 / 0.086, near 10.
    if (l1 < l2)
        std::swap(l1, l2);
    return (l1 + 0.05) / (l2 + 0.05);
}

// The colour a widget's background shows: its own, if it paints one, else
// the nearest parent's that does.
QColor shownBackground(const QWidget* w, QPalette::ColorRole own) {
    // Text fields and lists paint their own Base colour, so their parents do not matter. For the
    // other role the walk starts at the widget itself and ends at the window at the latest, which
    // paints its background even without autoFillBackground.
    if (own == QPalette::Base)
        return w->palette().color(QPalette::Base);
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow())
            return p->palette().color(QPalette::Window);
    return w->palette().color(QPalette::Window);
}

// Holds the dark palette for the life of the object and puts the earlier one back when the scope
// ends, also when a failed ASSERT leaves the test early. The palette belongs to the whole
// application, so without this the tests that follow would run dark.
class DarkPalette {
public:
    // The old palette is read in the initializer list, before the body replaces it.
    DarkPalette() : saved_(QApplication::palette()) {
        // Light, mid and dark shades derived from the button and window
        // colours, as a desktop's dark theme has them.
        QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::AlternateBase, QColor(0x2f, 0x2f, 0x2f));
        dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
        dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(dark);
    }
    ~DarkPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// Sends one key press for each UTF-16 unit straight to the widget, without a release and without
// going through the window system. The key code is unknown, so the widget has only the event's
// text to go by. Callers set the focus first, since the box clears its prompt on focus.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

TEST_F(WindowOnDesktop, EveryTextReadsUnderADarkPalette) {
    // Made before the window, so that colours the form works out while it is built come from the
    // dark palette as well.
    const DarkPalette dark;
    app::TMainForm& w = open();
    w.Edit2->setFocus();
    typeText(w.Edit2, QStringLiteral("قل"));
    w.Edit3->setFocus();
    // Makes sure that the list shows DataSource4 after the typing; otherwise the filter box would
    // be measured in another state than the one its entry below names.
    ASSERT_EQ(w.DBGrid1->dataSource(), &w.store.DataSource4);

    struct Text {
        const char* what;
        QWidget* widget;
        // The roles say which palette entries the widget paints with. A wrong pair would measure
        // colours that never meet on the screen.
        QPalette::ColorRole text, background;
    };
    auto check = [&](const std::vector<Text>& texts) {
        for (const Text& t : texts) {
            const QColor fg = t.widget->palette().color(t.text);
            const QColor bg = shownBackground(t.widget, t.background);
            // 4.5 to 1 is the least contrast the web guidelines ask for ordinary text at level AA.
            // The failure message gives both colours, so the pair can be worked out by hand.
            EXPECT_GE(contrast(fg, bg), 4.5)
                << t.what << ": " << fg.name().toStdString() << " on " << bg.name().toStdString();
        }
    };
    std::vector<Text> texts = {
        {"translation memo", w.DBMemo2, QPalette::Text, QPalette::Base},
        {"headword", w.DBText1, QPalette::WindowText, QPalette::Window},
        {"filter box while filtering", w.Edit2, QPalette::Text, QPalette::Base},
        {"search box", w.Edit3, QPalette::Text, QPalette::Base},
        {"list", w.DBGrid1, QPalette::Text, QPalette::Base},
        {"filter label", w.Label1, QPalette::WindowText, QPalette::Window},
        {"search label", w.Label2, QPalette::WindowText, QPalette::Window},
        {"dictionary title", w.Label3, QPalette::WindowText, QPalette::Window},
        {"headword label", w.Label4, QPalette::WindowText, QPalette::Window},
        {"dictionary button", w.RadioButton1, QPalette::WindowText, QPalette::Window},
    };
    for (QLabel* p : w.StatusPanels)
        texts.push_back({"status panel", p, QPalette::WindowText, QPalette::Window});
    check(texts);

    // Show all: the filter box goes back to the palette's background, and
    // its text follows.
    w.NamayeshKol->click();
    // Measured again because the click changes the box's colours: a background that went back
    // without its text would pass the first check and fail here.
    check({{"filter box after show all", w.Edit2, QPalette::Text, QPalette::Base}});

    // A font colour from the settings file that is a system colour (window
    // text) stays readable on the memo's fixed light background.
    w.FontEdit1Color = 0xFF000008;
    // The colour is put straight into the field and applied by the form's own method, so neither a
    // settings file nor a font dialog is needed.
    w.FontEdit1Accept();
    check({{"memo after the font is applied", w.DBMemo2, QPalette::Text, QPalette::Base}});
}

// Pictures for the documentation and for checking that every caption fits,
// under a real X server, run as the user who owns the output folder:
//   LEXORA_TEST_UNPRIVILEGED=1 LEXORA_SCREENSHOT_DIR=docs QT_QPA_PLATFORM=xcb
//   QT_FONT_DPI=96 xvfb-run -a build/tests/desktop_tests --gtest_filter='*Screenshot*'
// and again with QT_FONT_DPI=120. Writes window-dark.png (at 96 dots per
// inch) and window-ar-DPI.png, window-fa-DPI.png.
TEST_F(WindowOnDesktop, ScreenshotsUnderADarkPaletteAndAtTheScreensResolution) {
    const QString outDir = qEnvironmentVariable("LEXORA_SCREENSHOT_DIR");
    if (outDir.isEmpty())
        GTEST_SKIP() << "set LEXORA_SCREENSHOT_DIR to write the window's pictures";
    QTemporaryDir program;
    // QFile::copy does not create missing folders, so data must exist before the dictionary is
    // copied into it.
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(builtFile(LEXORA_SAMPLE_DB),
                            program.path() + QStringLiteral("/data/Lexora.mdb")));
    // Builds a new window for each picture and drops it at the end, so no filter text or list
    // position carries over. An ASSERT in here leaves only the lambda, not the test; the form then
    // stays until the next call replaces it or TearDown removes it.
    auto shoot = [&](bool farsi, const QString& file) {
        form =
            std::make_unique<app::TMainForm>(program.path() + u'/', builtFile(LEXORA_EXECUTABLE));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        farsi ? form->N10Click() : form->N9Click();
        // Focus reaches the box, and clears its prompt, only in the active window.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Edit2->setFocus();
        typeText(form->Edit2, QStringLiteral("ار"));
        form->DBGrid1->setFocus();
        form->DBGrid1->dataSource()->dataset()->next();
        // Runs the event loop for 300 ms, so that repaints and other delayed work of the steps
        // above are done before the window is grabbed.
        QTest::qWait(300);
        ASSERT_TRUE(form->grab().save(QDir(outDir).filePath(file)));
        form.reset();
    };
    // Qt scales by the screen's resolution and then reports 96 logical dots
    // per inch; the resolution asked for is the two multiplied.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // For example, 96 logical dots at a ratio of 1.25 give 120, the number that goes into the file
    // name. Rounding absorbs small errors in the product.
    const int dpi = qRound(screen->logicalDotsPerInchX() * screen->devicePixelRatio());
    for (bool farsi : {false, true})
        shoot(farsi, QStringLiteral("window-%1-%2.png").arg(farsi ? "fa" : "ar").arg(dpi));
    if (dpi == 96) {
        // Must stand before the call, as shoot builds its window inside and has already destroyed
        // it when the palette is put back.
        const DarkPalette dark;
        shoot(true, QStringLiteral("window-dark.png"));
    }
}

TEST_F(WindowOnDesktop, DisabledMenuItemsShowTheirLongHintLikeEnabledOnes) {
    app::TMainForm& w = open();
    // The test needs one disabled and one enabled item. If copy were enabled here, the loop would
    // no longer show anything about disabled ones.
    ASSERT_FALSE(w.FileSaveAsItem->isEnabled()) << "copy is disabled with nothing selected";
    // Opened from the menu bar, as the user opens it.
    w.menuBar()->setActiveAction(w.File1->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.File1));
    const std::pair<QAction*, const char16_t*> items[] = {
        {w.FileSaveAsItem, u"Copies the selection and puts it on the Clipboard"},
        {w.FileExitItem, u"Quits the application"},
    };
    for (auto [item, hint] : items) {
        // Cleared for each item, so a hint left over from the one before, or from opening the
        // menu, cannot satisfy the check.
        w.StatusPanels[0]->clear();
        // actionGeometry is in the menu's own coordinates, which the event needs beside the global
        // position. The menu must already be on the screen for the place to be meaningful, hence
        // the wait above.
        const QPoint at = w.File1->actionGeometry(item).center();
        QMouseEvent move(QEvent::MouseMove, at, w.File1->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.File1, &move);
        EXPECT_EQ(w.StatusPanels[0]->text(), QString::fromUtf16(hint))
            << item->objectName().toStdString();
    }
    w.File1->hide();
}

TEST_F(WindowOnDesktop, QtsOwnTextsFollowTheInterfaceLanguage) {
    const QString catalogues = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(catalogues + QStringLiteral("/qtbase_fa.qm")))
        GTEST_SKIP() << "Qt's catalogues are not installed (Debian: qt6-translations-l10n)";
    app::TMainForm& w = open();
    // A lambda rather than a stored string: translate looks the text up in the translators
    // installed at the moment of the call, so it has to be asked again after each switch.
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    w.N9Click();
    const QString arabic = cancel();
    w.N10Click();
    const QString persian = cancel();
    EXPECT_TRUE(hasArabicScript(arabic)) << arabic.toStdString();
    EXPECT_TRUE(hasArabicScript(persian)) << persian.toStdString();
    // Both texts are in Arabic script, so the two checks above would also pass if the first
    // language's catalogue had stayed in force. Only this one shows that the switch replaced it.
    EXPECT_NE(arabic, persian);
}

TEST_F(WindowOnDesktop, FixedWidthCaptionsShowWholeInBothLanguages) {
    app::TMainForm& w = open();
    const QStyle* style = w.style();
    // The space a push button's frame and margin take on both sides, hence the factor 2. It is
    // taken off the button's width below, because the caption has only the rest.
    const int buttonMargins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                                   style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    for (bool farsi : {false, true}) {
        SCOPED_TRACE(farsi ? "Persian" : "Arabic");
        farsi ? w.N10Click() : w.N9Click();
        // Spaces around a caption are trimmed since they may be cut without loss. The width
        // compared is that of the contents, without the label's frame and margins.
        for (QLabel* label : {w.Label1, w.Label2, w.Label4})
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text().trimmed()),
                      label->contentsRect().width())
                << label->objectName().toStdString() << " \"" << label->text().toStdString()
                << "\" in " << label->font().family().toStdString();
        // A radio button's size hint already includes its round indicator and the gap beside it,
        // so it can be compared with the full width.
        for (QRadioButton* r : {w.RadioButton1, w.RadioButton2, w.RadioButton3, w.RadioButton4})
            EXPECT_LE(r->sizeHint().width(), r->width()) << r->objectName().toStdString();
        EXPECT_LE(w.NamayeshKol->fontMetrics().horizontalAdvance(w.NamayeshKol->text()),
                  w.NamayeshKol->width() - buttonMargins);
    }
}

// ---- Where the user's files are ---------------------------------------------

class UserFilesTest : public ::testing::Test {
protected:
    // The three variables are saved before they are pointed into home, so these tests do not touch
    // the real user's folders. They are set in the process environment, which programs started by
    // a test inherit.
    void SetUp() override {
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        savedData_ = qgetenv("XDG_DATA_HOME");
        savedCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
        writeReadOnlyFixtures(program.path());
        folder = program.path() + QStringLiteral("/journal/");
    }
    // The folder is made writable again first: a test may have set it to 0555, and the files in it
    // could then not be deleted with the temporary directory. This also runs after a failed
    // ASSERT.
    void TearDown() override {
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        restore("XDG_CONFIG_HOME", savedConfig_);
        restore("XDG_DATA_HOME", savedData_);
        restore("XDG_CACHE_HOME", savedCache_);
    }
    QString config() const { return home.path() + QStringLiteral("/config/lexora/"); }
    QString userDatabase() const {
        return home.path() + QStringLiteral("/share/lexora/data/Lexora.mdb");
    }

    QTemporaryDir home, program;
    QString folder;

private:
    // A null value means the variable was not set, and it is removed again. One that was set but
    // empty is not null and is put back as empty, so the two cases stay apart.
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray savedConfig_, savedData_, savedCache_;
};

TEST_F(UserFilesTest, AWritableProgramFolderKeepsTheFilesBesideTheProgram) {
    const UserFiles f = userFiles(folder);
    EXPECT_TRUE(f.besideProgram);
    EXPECT_EQ(f.settingsFolder, folder);
    EXPECT_EQ(f.database, folder + QStringLiteral("data/Lexora.mdb"));
    // A cache is never the program folder's.
    EXPECT_EQ(f.cacheFolder, home.path() + QStringLiteral("/cache/lexora/"));
    // HOME is saved and put back here because TearDown restores only the three XDG variables. With
    // XDG_CACHE_HOME gone, the cache folder must fall back to .cache under HOME.
    const QByteArray savedHome = qgetenv("HOME");
    qunsetenv("XDG_CACHE_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(userFiles(folder).cacheFolder, home.path() + QStringLiteral("/.cache/lexora/"));
    qputenv("HOME", savedHome);
}

TEST_F(UserFilesTest, AnInstalledProgramKeepsThemInTheXdgFolders) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every folder; the marker case below covers root";
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    const UserFiles f = userFiles(folder);
    EXPECT_FALSE(f.besideProgram);
    EXPECT_EQ(f.settingsFolder, config());
    EXPECT_EQ(f.database, userDatabase());
    EXPECT_EQ(f.cacheFolder, home.path() + QStringLiteral("/cache/lexora/"));
}

TEST_F(UserFilesTest, TheInstallMarkerCountsAsInstalledEvenWhenWritable) {
    // An empty file is enough, since its presence alone is what counts. The folder stays writable,
    // so the marker is the only difference from the first test of this group, and it turns the
    // answer round.
    QFile marker(folder + QString::fromLatin1(plain::kInstalledMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const UserFiles f = userFiles(folder);
    EXPECT_FALSE(f.besideProgram);
    EXPECT_EQ(f.database, userDatabase());
    EXPECT_EQ(f.cacheFolder, home.path() + QStringLiteral("/cache/lexora/"));
}

TEST_F(UserFilesTest, TheShippedDatabaseIsCopiedOnceAndTheWindowUsesTheCopies) {
    // Put together by hand and not by userFiles: the folder here is writable and has no marker, so
    // userFiles would choose the files beside the program.
    const UserFiles f{config(), userDatabase(), false, QString()};
    const QString shipped = folder + QStringLiteral("data/Lexora.mdb");
    // Taken before the window opens, to be compared afterwards; an edit that reached the shipped
    // file would show as a changed list.
    const QStringList shippedRows =
        runCli({QStringLiteral("--db"), shipped, QStringLiteral("list"), QStringLiteral("ar2fa")})
            .out.split(u'\n');

    // This fixture does not set up Dialogs itself as WindowOnDesktop does, and it installs no
    // failure handler. The test therefore looks at the shown dialogs directly.
    Dialogs::reset();
    Dialogs::setTesting(true);
    {
        // The inner scope matters: the window must be destroyed before the checks below, as the
        // settings file is written when it stops and the database is then read by another program.
        app::TMainForm w(folder, QCoreApplication::applicationFilePath(), f);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(Dialogs::shown().isEmpty());
        EXPECT_EQ(w.store.ADOConnection1.path(), userDatabase());
        EXPECT_EQ(w.AppPath, folder) << "the program folder still holds the help page";
        // An edit goes to the user's copy.
        w.N12->trigger();
        // A new row is begun, its two fields are set one after the other, and post stores it.
        // Nothing is expected in the file before post.
        w.store.ADOTable2.append();
        w.store.ADOTable2.change({.vag = QStringLiteral("بيت")});
        w.store.ADOTable2.change({.tarjome = QStringLiteral("خانه")});
        w.store.ADOTable2.post();
    }
    // The stop wrote a new settings file, in lower case, in the config folder.
    EXPECT_EQ(filesIn(config()), QStringList{QStringLiteral("lexora.cfg")});
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("lexora.cfg")));
    EXPECT_EQ(
        runCli({QStringLiteral("--db"), shipped, QStringLiteral("list"), QStringLiteral("ar2fa")})
            .out.split(u'\n'),
        shippedRows);
    // Three lines are the two rows of the fixture and the one posted above. The same count after
    // provideUserDatabase shows that no second copy was made, for that would bring the list back
    // to two.
    EXPECT_EQ(runCli({QStringLiteral("--db"), userDatabase(), QStringLiteral("list"),
                      QStringLiteral("ar2fa")})
                  .out.count(u'\n'),
              3);

    // The next start keeps the user's copy.
    provideUserDatabase(f, folder);
    EXPECT_EQ(runCli({QStringLiteral("--db"), userDatabase(), QStringLiteral("list"),
                      QStringLiteral("ar2fa")})
                  .out.count(u'\n'),
              3);
}

TEST_F(UserFilesTest, ACopyThatCannotBeMadeSaysSoAndLeavesNothing) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every folder";
    // A folder of its own, since the program folder must stay readable as the source. TearDown
    // does not know of it, so the test makes it writable again at its end.
    QDir().mkpath(home.path() + QStringLiteral("/locked"));
    ::chmod(QFile::encodeName(home.path() + QStringLiteral("/locked")).constData(), 0555);
    const UserFiles f{config(), home.path() + QStringLiteral("/locked/lexora/data/Lexora.mdb"),
                      false, QString()};
    try {
        provideUserDatabase(f, folder);
        // Reached only when nothing was thrown. Without this line a copy that wrongly succeeded
        // would skip the handler, and its message check with it.
        ADD_FAILURE() << "the copy into a read-only folder succeeded";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("Cannot copy the dictionary database")))
            << e.message().toStdString();
    }
    // The target lies two folders below locked, so this also catches a folder that was created on
    // the way and left behind.
    EXPECT_TRUE(filesIn(home.path() + QStringLiteral("/locked")).isEmpty());
    ::chmod(QFile::encodeName(home.path() + QStringLiteral("/locked")).constData(), 0755);
}

// The real lexora-cli, copied into a program folder the user may not write,
// as an installed copy is: it copies the database to XDG_DATA_HOME and works
// there; --help says where, and a search finds it there too.
TEST_F(UserFilesTest, LexoraCliOfAnInstalledCopyUsesTheXdgDatabase) {
    // Both programs and the marker must be in place before the folder is set to 0555, after which
    // an ordinary user can add nothing to it. The marker makes the copy count as installed even
    // for root.
    ASSERT_TRUE(QFile::copy(builtFile(LEXORA_CLI), folder + QStringLiteral("lexora-cli")));
    ASSERT_TRUE(
        QFile::copy(builtFile(LEXORA_CLI_FULL), folder + QStringLiteral("lexora-cli-full")));
    QFile marker(folder + QString::fromLatin1(plain::kInstalledMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // Starts the copied program with this process's environment, and so with the XDG folders from
    // SetUp. Returns the exit code and the standard output; a run that does not finish in 30
    // seconds fails the test.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(folder + QStringLiteral("lexora-cli"), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };
    const auto [helpStatus, help] = run({QStringLiteral("--help")});
    EXPECT_EQ(helpStatus, 0);
    EXPECT_TRUE(help.contains(userDatabase())) << help.toStdString();
    const auto [status, out] = run({QStringLiteral("post"), QStringLiteral("ar2fa"),
                                    QStringLiteral("بيت"), QStringLiteral("خانه")});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(QFile::exists(userDatabase()));
    const auto [listStatus, list] = run({QStringLiteral("list"), QStringLiteral("ar2fa")});
    // Two rows came with the shipped dictionary and one was posted by the separate run before, so
    // three lines show that both runs used the same copy.
    EXPECT_EQ(list.count(u'\n'), 3);
    const auto [searchStatus, found] =
        run({QStringLiteral("search"), QStringLiteral("ar2fa"), QStringLiteral("بي")});
    EXPECT_EQ(searchStatus, 0);
    // The search text is the first two letters of the posted headword. One line comes back,
    // headword and translation parted by a tab, so no row of the fixture matches it.
    EXPECT_EQ(found, QStringLiteral("بيت\tخانه\n"));
    const auto [versionStatus, version] =
        run({QStringLiteral("list"), QStringLiteral("--version")});
    EXPECT_EQ(version, QStringLiteral("lexora-cli " LEXORA_VERSION "\n"));
}

TEST(LexoraCliOptions, StandAnywhere) {
    QTemporaryDir dir;
    writeReadOnlyFixtures(dir.path());
    const QString db = dir.path() + QStringLiteral("/journal/data/Lexora.mdb");
    const QString expected =
        runCli({QStringLiteral("--db"), db, QStringLiteral("list"), QStringLiteral("ar2fa")}).out;
    // The comparisons below are only worth something if the list is not empty: two empty outputs
    // would also be equal. The fixture's two rows give two lines.
    ASSERT_EQ(expected.count(u'\n'), 2);
    const QStringList orders[] = {
        {QStringLiteral("list"), QStringLiteral("ar2fa"), QStringLiteral("--db"), db},
        {QStringLiteral("list"), QStringLiteral("--db"), db, QStringLiteral("ar2fa")},
        {QStringLiteral("list"), QStringLiteral("ar2fa"), QStringLiteral("--db=") + db},
    };
    // The last order joins option and value with an equals sign in a single argument; the other
    // two pass them as two arguments, after and between the command's own words.
    for (const QStringList& args : orders) {
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, expected) << args.join(u' ').toStdString();
    }
    // After "--" a word is never an option: a headword may begin with hyphens.
    EXPECT_EQ(runCli({QStringLiteral("--db"), db, QStringLiteral("post"), QStringLiteral("ar2fa"),
                      QStringLiteral("--"), QStringLiteral("--x"), QStringLiteral("y")})
                  .status,
              0);
    // Listing the row shows that the word was stored with its hyphens. The exit status of the post
    // alone would not tell that.
    EXPECT_TRUE(
        runCli({QStringLiteral("--db"), db, QStringLiteral("list"), QStringLiteral("ar2fa")})
            .out.contains(QStringLiteral("--x\ty")));
    // Given without the word's usual arguments, so --version must be answered before the command
    // checks what it was given. The next case asks the same of --help after list.
    const CliResult version = runCli({QStringLiteral("fold"), QStringLiteral("--version")});
    EXPECT_EQ(version.out, QStringLiteral("lexora-cli " LEXORA_VERSION "\n"));
    const CliResult help = runCli({QStringLiteral("list"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("Database: "))) << help.out.toStdString();
}

} // namespace
} // namespace lexora::testing
