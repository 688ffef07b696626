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

constexpr KindControls kKindControls[] = {
    {DictionaryKind::ar2fa, &TMainForm::RadioButton1, &TMainForm::ArabiFarsi,
     &TMainForm::ArabiFarsiExecute},
    {DictionaryKind::fa2ar, &TMainForm::RadioButton2, &TMainForm::FarsiArabi,
     &TMainForm::FarsiArabiExecute},
    {DictionaryKind::Lisan, &TMainForm::RadioButton3, &TMainForm::LisanArab,
     &TMainForm::LisanArabExecute},
    {DictionaryKind::Sihah, &TMainForm::RadioButton4, &TMainForm::alSihah,
     &TMainForm::alSihahExecute},
};

} // namespace

std::span<const KindControls> TMainForm::kindControls() {
    return kKindControls;
}

const KindControls& TMainForm::controlsOf(DictionaryKind kind) {
    for (const KindControls& k : kKindControls)
        if (k.kind == kind)
            return k;
    Q_UNREACHABLE();
}

void TMainForm::markDictionary(DictionaryKind kind) {
    // One radio button selected, its action marked and the others cleared;
    // alSihah is no check action, so with Sihah shown no menu item is marked.
    settingMarks_ = true;
    (this->*controlsOf(kind).radioButton)->setChecked(true);
    settingMarks_ = false;
    for (const KindControls& k : kKindControls)
        (this->*k.action)->setChecked(k.kind == kind);
    updateActions();
}

void TMainForm::executeDictionaryAction(const KindControls& k) {
    // Run by the action's menu item and key, and by a user's click on its
    // radio button: an auto-check action marks itself before its handler runs.
    if ((this->*k.action)->isCheckable())
        markDictionary(k.kind);
    (this->*k.handler)();
}

void TMainForm::chng_MojamType(DictionaryKind kind) {
    // A dictionary not opened yet opens now; the switch waits for it.
    store.ensureOpen(kind);
    RadioButton1Tag = -1;
    MojamType = kind;
    const KindControls& k = controlsOf(kind);
    const bool wasSelected = (this->*k.radioButton)->isChecked();
    markDictionary(kind);
    // Selecting a button that was not selected clicks it, which runs the
    // kind's handler nested; the guard keeps it from switching again, but
    // its list-panel rule still applies (at start, too).
    if (!wasSelected)
        (this->*k.handler)();
    RadioButton1Tag = 1;
    ShowMsgs();
    if (Edit2->text() != QStringView(texts::kFilterPrompt))
        Edit2->clear();
    NamayeshKolClick();
}

void TMainForm::ArabiFarsiExecute() {
    if (showing() && RadioButton1Tag != -1)
        chng_MojamType(DictionaryKind::ar2fa);
    restoreListPanel();
}

void TMainForm::FarsiArabiExecute() {
    if (RadioButton1Tag != -1)
        chng_MojamType(DictionaryKind::fa2ar);
    restoreListPanel();
}

void TMainForm::LisanArabExecute() {
    if (RadioButton1Tag != -1)
        chng_MojamType(DictionaryKind::Lisan);
    QCoreApplication::processEvents();
    narrowListPanel();
}

void TMainForm::alSihahExecute() {
    if (RadioButton1Tag != -1)
        chng_MojamType(DictionaryKind::Sihah);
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
