// What a screen reader hears: every control asked through the accessibility
// interface itself, in both interface languages.

#include "tests/app/window_test_support.h"

#include "app/desktop_texts.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMetaEnum>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace lexora::app::testing {
namespace {

// Reads the main window's controls through Qt's accessibility interface and compares role, name
// and description with what the tests expect in Arabic and in Persian. Each test opens the window
// on temporary dictionaries, triggers N9 for Arabic or N10 for Persian, and takes a reading with
// heard(), a copy that a later language switch leaves alone. The table of controls drives the
// largest test: its names find the widgets, pair the two rounds and order the rows of the written
// table. Both languages use the Arabic script, so the script check only catches untranslated Latin
// text; telling the two apart takes a comparison of the readings.
bool hasArabicScript(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    return false;
}

// Holds copies, not the interface, so the Arabic reading stays valid after the window turns
// Persian. The defaults, NoRole and empty texts, are also the result for a widget without an
// interface.
struct Heard {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
};

// Asks Qt afresh on each call, so the result reflects the control at that moment. Qt owns the
// returned interface; it must not be deleted here. A null interface gives an empty reading, which
// then fails the caller's checks instead of crashing.
Heard heard(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    if (!i)
        return {};
    return {i->role(), i->text(QAccessible::Name), i->text(QAccessible::Description)};
}

// Turns the role into its enumerator's name, so that a failed comparison prints words such as
// Button instead of a number, and the written table is readable.
QString roleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// The controls a user reaches, by the names tests and the layout know them.
struct Control {
    const char* name;
    QAccessible::Role role;
};
// The order here is the row order of the written table. A control added here is checked in both
// languages with no further change, unless its name stays the same in both; then it must join
// ownTitle as well.
constexpr Control kControls[] = {
    {"ToolBar2", QAccessible::ToolBar},
    {"ToolButton15", QAccessible::Button},
    {"ToolButton17", QAccessible::Button},
    {"ToolButtonBack", QAccessible::Button},
    {"ToolButtonForward", QAccessible::Button},
    {"ToolButton2", QAccessible::Button},
    {"ToolButton5", QAccessible::Button},
    {"ToolButton1", QAccessible::Button},
    {"ToolButton18", QAccessible::Button},
    {"ToolButton14", QAccessible::Button},
    {"Panel9", QAccessible::Grouping},
    {"RadioButton1", QAccessible::RadioButton},
    {"RadioButton2", QAccessible::RadioButton},
    {"RadioButton3", QAccessible::RadioButton},
    {"RadioButton4", QAccessible::RadioButton},
    {"DBNavigator1", QAccessible::ToolBar},
    {"nbFirst", QAccessible::Button},
    {"nbPrior", QAccessible::Button},
    {"nbNext", QAccessible::Button},
    {"nbLast", QAccessible::Button},
    {"nbInsert", QAccessible::Button},
    {"nbDelete", QAccessible::Button},
    {"nbEdit", QAccessible::Button},
    {"nbPost", QAccessible::Button},
    {"nbCancel", QAccessible::Button},
    {"Edit2", QAccessible::EditableText},
    {"NamayeshKol", QAccessible::Button},
    {"Edit3", QAccessible::EditableText},
    {"DBGrid1", QAccessible::Table},
    {"Splitter1", QAccessible::Splitter},
    {"DBText1", QAccessible::StaticText},
    {"DBMemo2", QAccessible::EditableText},
    {"StatusBar", QAccessible::StatusBar},
};

// Searches all descendants by object name, so nested navigator buttons are found too. The result
// is null when no widget has the name.
QWidget* control(TMainForm& w, const char* name) {
    return w.findChild<QWidget*>(QLatin1String(name));
}

class AccessibilityTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Tells Qt that an accessibility client is present, which it would otherwise not assume in
        // a run without a screen reader.
        QAccessible::setActive(true);
    }
};

// Names and descriptions come in the interface language and change with it;
// the table of what is heard goes to $LEXORA_ACCESSIBILITY_TABLE when set.
TEST_F(AccessibilityTest, EveryControlIsNamedAndDescribedInTheInterfaceLanguage) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    w.N12->trigger(); // every navigator button shows in edit mode
    QMap<QString, Heard> arabic;
    QString table =
        QStringLiteral("| control | role | name (Arabic) | description (Arabic) | "
                       "name (Persian) | description (Persian) |\n|---|---|---|---|---|---|\n");
    // Rows wait here keyed by control name, because the map sorts by key and the table should
    // follow kControls.
    QMap<QString, QString> rows;
    // Arabic must come first: the Persian round compares with the readings stored in the Arabic
    // one, and only it has all six columns of a row.
    for (bool farsi : {false, true}) {
        SCOPED_TRACE(farsi ? "Persian" : "Arabic");
        farsi ? w.N10->trigger() : w.N9->trigger();
        for (const Control& c : kControls) {
            SCOPED_TRACE(c.name);
            QWidget* widget = control(w, c.name);
            // ASSERT leaves the test here, since the next checks use the widget.
            ASSERT_NE(widget, nullptr);
            ASSERT_TRUE(widget->isVisibleTo(&w));
            const Heard h = heard(widget);
            EXPECT_EQ(roleName(h.role), roleName(c.role));
            EXPECT_TRUE(hasArabicScript(h.name)) << h.name.toStdString();
            // An ampersand marks a mnemonic in a caption; left in the name, it would be read out
            // as a character.
            EXPECT_FALSE(h.name.contains(u'&')) << h.name.toStdString();
            EXPECT_TRUE(hasArabicScript(h.description)) << h.description.toStdString();
            if (!farsi) {
                arabic[QLatin1String(c.name)] = h;
                continue;
            }
            const Heard& a = arabic[QLatin1String(c.name)];
            // The description must change for every control, including those whose name may stay
            // the same.
            EXPECT_NE(h.description, a.description);
            // The two Arabic dictionaries keep their titles in Persian; the
            // headword label reads the headword it shows in both.
            const bool ownTitle = qstrcmp(c.name, "RadioButton3") == 0 ||
                                  qstrcmp(c.name, "RadioButton4") == 0 ||
                                  qstrcmp(c.name, "DBText1") == 0;
            if (!ownTitle) {
                EXPECT_NE(h.name, a.name);
            }
            // The arg call with several strings fills all places in one pass, so a percent sign in
            // a heard text is not taken for another place.
            rows[QLatin1String(c.name)] = QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                                              .arg(QLatin1String(c.name), roleName(h.role), a.name,
                                                   a.description, h.name, h.description);
        }
    }
    for (const Control& c : kControls)
        table += rows.value(QLatin1String(c.name));
    // Without the variable, or with an empty one, the test writes no file; otherwise an existing
    // file is overwritten.
    if (const QString path = qEnvironmentVariable("LEXORA_ACCESSIBILITY_TABLE"); !path.isEmpty()) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(table.toUtf8());
    }
}

TEST_F(AccessibilityTest, TheHeadwordLabelIsReadAsTheHeadwordItShows) {
    TempDatabase db(sampleAr2fa(), sampleFa2ar());
    TMainForm& w = open(db);
    ASSERT_EQ(currentHeadword(), QStringLiteral("بيت"));
    Heard h = heard(w.DBText1);
    EXPECT_EQ(h.name, QStringLiteral("بيت"));
    EXPECT_EQ(h.description, QStringLiteral("الكلمة المترجمة"));
    // Its caption beside it announces it too.
    EXPECT_EQ(w.Label4->buddy(), w.DBText1);

    // Two things change at once: the name must follow the entry, from the first headword to the
    // second, and the description must follow the language.
    w.DataSetNext1->trigger();
    w.N10->trigger();
    h = heard(w.DBText1);
    EXPECT_EQ(h.name, QStringLiteral("قلم"));
    EXPECT_EQ(h.description, QStringLiteral("کلمه"));

    // The memo's text is the translation, read-only while browsing.
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(w.DBMemo2);
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(memo->textInterface(), nullptr);
    // The character count is the end offset, so the whole text is compared and not just a
    // beginning.
    EXPECT_EQ(memo->textInterface()->text(0, memo->textInterface()->characterCount()),
              QStringLiteral("خودکار"));
    EXPECT_TRUE(memo->state().readOnly);
    w.N12->trigger();
    // The same interface object is asked again, so the state must be computed live from the memo.
    EXPECT_FALSE(memo->state().readOnly);
}

TEST_F(AccessibilityTest, TheLookupListIsNamedInTheInterfaceLanguage) {
    // The third list holds two entries so that one inflected word can lead to more than one of
    // them.
    TempDatabase db(sampleAr2fa(), sampleFa2ar(),
                    {{QStringLiteral("قول"), QStringLiteral("القول الكلام")},
                     {QStringLiteral("قيل"), QStringLiteral("القيل الملك")}});
    TMainForm& w = open(db);
    ctrl(w.DBGrid1, Qt::Key_L);
    w.N10->trigger();
    w.lookUpWord(QStringLiteral("يقولون")); // reads as قول and as قيل
    ASSERT_NE(w.lookupList(), nullptr);
    Heard h = heard(w.lookupList());
    // The name holds a zero-width non-joiner between the noun and its plural ending; a text
    // without it would look alike but not compare equal.
    EXPECT_EQ(h.name, QStringLiteral("نتیجه\u200Cهای جستجوی واژه"));
    EXPECT_TRUE(hasArabicScript(h.description));
    // No second lookup is made: the list already on screen must take its new name when the
    // language changes.
    w.N9->trigger();
    h = heard(w.lookupList());
    EXPECT_EQ(h.name, QStringLiteral("نتائج البحث عن كلمة"));
    EXPECT_EQ(h.description, QStringLiteral("المداخل التي وجدها البحث عن كلمة من نص، الأقرب أولاً"));
}

} // namespace
} // namespace lexora::app::testing
