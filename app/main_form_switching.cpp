// Moving between the four dictionaries.

#include "app/main_form.h"
#include "app/texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

namespace lexora::app {

namespace {

// The monolingual dictionaries show a narrower list; not scaled, the same
// 200 pixels on every screen.
constexpr int kNarrowListWidth = 200;

} // namespace

QRadioButton* TMainForm::radioButtonOf(int kind) const {
    switch (kind) {
    case 0:
        return RadioButton2;
    case 1:
        return RadioButton1;
    case 2:
        return RadioButton4;
    case 3:
        return RadioButton3;
    default:
        return nullptr;
    }
}

void TMainForm::markDictionary(int kind) {
    // One radio button selected, its action marked and the others cleared;
    // alSihah is never marked, so with Sihah shown no menu item is.
    settingMarks_ = true;
    if (QRadioButton* b = radioButtonOf(kind))
        b->setChecked(true);
    settingMarks_ = false;
    ArabiFarsi->setChecked(kind == 1);
    FarsiArabi->setChecked(kind == 0);
    LisanArab->setChecked(kind == 3);
    updateActions();
}

void TMainForm::runDictionaryHandler(int kind) {
    switch (kind) {
    case 0:
        FarsiArabiExecute();
        break;
    case 1:
        ArabiFarsiExecute();
        break;
    case 2:
        alSihahExecute();
        break;
    case 3:
        LisanArabExecute();
        break;
    default:
        break;
    }
}

void TMainForm::radioSelected(int kind) {
    // A click on a radio button executes its action, which marks itself
    // first when it is an auto-check one.
    if (kind != 2)
        markDictionary(kind);
    runDictionaryHandler(kind);
}

void TMainForm::chng_MojamType(int kind) {
    RadioButton1Tag = -1;
    MojamType = kind;
    QRadioButton* button = radioButtonOf(kind);
    const bool wasSelected = button && button->isChecked();
    if (button) {
        markDictionary(kind);
        // Selecting a button that was not selected clicks it, which runs the
        // kind's handler nested; the guard keeps it from switching again,
        // but its list-panel rule still applies (at start, too).
        if (!wasSelected)
            runDictionaryHandler(kind);
    }
    RadioButton1Tag = 1;
    ShowMsgs();
    if (Edit2->text() != QStringView(texts::kFilterPrompt))
        Edit2->clear();
    NamayeshKolClick();
}

void TMainForm::ArabiFarsiExecute() {
    if (showing() && RadioButton1Tag != -1)
        chng_MojamType(1);
    restoreListPanel();
}

void TMainForm::FarsiArabiExecute() {
    if (RadioButton1Tag != -1)
        chng_MojamType(0);
    restoreListPanel();
}

void TMainForm::LisanArabExecute() {
    if (RadioButton1Tag != -1)
        chng_MojamType(3);
    QCoreApplication::processEvents();
    narrowListPanel();
}

void TMainForm::alSihahExecute() {
    if (RadioButton1Tag != -1)
        chng_MojamType(2);
    QCoreApplication::processEvents();
    narrowListPanel();
}

void TMainForm::narrowListPanel() {
    if (Panel1->width() == kNarrowListWidth)
        return;
    Panel1Tag = Panel1->width();
    setPanel1Width(kNarrowListWidth);
}

void TMainForm::restoreListPanel() {
    if (Panel1Tag == 0)
        return;
    setPanel1Width(Panel1Tag);
    Panel1Tag = 0;
}

} // namespace lexora::app
