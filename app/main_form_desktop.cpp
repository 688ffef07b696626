// What a Linux desktop expects of the window beyond its layout: names for
// screen readers, Qt's own dialogs in the interface language, text that stays
// readable under a dark palette, and a word when the dictionary is read-only.

#include "app/desktop_texts.h"
#include "app/main_form.h"
#include "app/splitter_handle.h"

#include "app/settings/settings_file.h"
#include "dictionary/lexora_error.h"
#include "platform/colors.h"
#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/translations.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace lexora::app {

namespace {

QString plain(QString caption) {
    // An accessible name is read aloud: no access-key marks.
    return caption.remove(u'&');
}

QString captionOf(const TMainForm& form, const char* item, bool farsi) {
    for (const texts::MenuCaption& m : texts::kMenuCaptions)
        if (qstrcmp(m.item, item) == 0)
            return plain(m.caption.of(farsi).toString());
    Q_UNUSED(form);
    return {};
}

} // namespace

QString installTahomaSubstitute(const QString& cacheFile) {
    // The same scaling as the window's: sizes are given at 120 pixels per inch.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = (screen ? screen->logicalDotsPerInchX() : 96.0) / 120.0;
    auto scaled = [scale](int size) { return int(std::lround(size * scale)); };
    const QStyle* style = QApplication::style();
    const int radioIndicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    const int buttonMargins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                                   style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const int font = scaled(14);
    QList<platform::TextToFit> texts;
    for (bool farsi : {false, true}) {
        texts.append({texts::kLabel1.of(farsi).toString(), font, scaled(77)});
        texts.append({texts::kLabel2.of(farsi).toString(), font, scaled(49)});
        // Label4 keeps a margin of 4 on each side.
        texts.append({texts::kLabel4.of(farsi).toString().trimmed(), font, scaled(98) - 8});
        texts.append({texts::kShowAll.of(farsi).toString(), font, scaled(74) - buttonMargins});
    }
    const std::pair<const texts::ActionText*, int> radios[] = {{&texts::kArabiFarsi, 120},
                                                               {&texts::kFarsiArabi, 120},
                                                               {&texts::kLisanArab, 96},
                                                               {&texts::kAlSihah, 80}};
    for (auto [action, width] : radios)
        texts.append(
            {plain(QString::fromUtf16(action->caption)), font, scaled(width) - radioIndicator});
    return platform::installFontSubstitutes(texts, cacheFile);
}

void TMainForm::applyDesktopLanguage() {
    const bool fa = FarsiUi;
    platform::useInterfaceLanguage(fa ? QStringLiteral("fa") : QStringLiteral("ar"));

    // Each box is announced by the label beside it.
    Label1->setBuddy(Edit2);
    Label2->setBuddy(Edit3);
    Label4->setBuddy(DBText1);
    Edit2->setAccessibleName(Label1->text());
    Edit3->setAccessibleName(Label2->text());

    // Icon-only buttons are named after the command their hint describes, in
    // the words the menu uses for it; the hint itself is the description.
    struct Named {
        QAction* action;
        QString name;
    };
    const Named tools[] = {
        {DataSetNext1, captionOf(*this, "FileOpenItem", fa)},
        {DataSetPrior1, captionOf(*this, "FileNewItem", fa)},
        {FileSaveAs1, texts::kSaveAsName.of(fa).toString()},
        {EditCopy1, captionOf(*this, "FileSaveAsItem", fa)},
        {FontEdit1, captionOf(*this, "N11", fa)},
        {HelpContents1, captionOf(*this, "N5", fa)},
        {FileExit1, captionOf(*this, "FileExitItem", fa)},
    };
    for (const Named& t : tools) {
        if (QWidget* b = ToolBar2->widgetForAction(t.action)) {
            b->setAccessibleName(t.name);
            b->setAccessibleDescription(t.action->statusTip());
        }
    }
    for (int i = 0; i < int(std::size(texts::kNavigatorButtons)); ++i) {
        QToolButton* b = DBNavigator1->button(platform::DBNavigator::Button(i));
        b->setAccessibleName(texts::kNavigatorButtons[i].of(fa).toString());
        b->setAccessibleDescription(b->statusTip());
    }
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        r->setAccessibleName(plain(r->text()));
        r->setAccessibleDescription(r->toolTip());
    }
    ToolBar2->setAccessibleName(texts::kToolBarName.of(fa).toString());
    Panel9->setAccessibleName(texts::kDictionaryChoiceName.of(fa).toString());
    DBNavigator1->setAccessibleName(texts::kNavigatorName.of(fa).toString());
    DBGrid1->setAccessibleName(texts::kListName.of(fa).toString());
    DBGrid1->verticalHeader()->setAccessibleName(texts::kIndicatorName.of(fa).toString());
    DBGrid1->horizontalHeader()->setAccessibleName(texts::kListName.of(fa).toString());
    DBText1->setAccessibleName(texts::kHeadwordName.of(fa).toString());
    DBMemo2->setAccessibleName(texts::kTranslationName.of(fa).toString());
    Splitter1->setAccessibleName(texts::kSplitterName.of(fa).toString());
    StatusBar->setAccessibleName(texts::kStatusBarName.of(fa).toString());
    NamayeshKol->setAccessibleName(NamayeshKol->text());
}

void TMainForm::setBoxBackground(QLineEdit* box, const QColor& background) {
    platform::setWidgetColor(box, QPalette::Base, background);
    // The prompt keeps its own grey; typed text takes a colour that reads on
    // whatever background the box has now, light tint or dark palette.
    if (box->palette().color(QPalette::Text) != platform::vclColor(platform::clSilver))
        platform::setWidgetColor(box, QPalette::Text, platform::textColorOn(background));
}

void TMainForm::noteReadOnlyDictionary() {
    if (readOnlyNoted_ || !store.ADOConnection1.isOpen() || !store.ADOConnection1.isReadOnly())
        return;
    readOnlyNoted_ = true;
    platform::Dialogs::information(this,
                                   texts::kReadOnlyNote.of(FarsiUi).toString().arg(
                                       QDir::toNativeSeparators(store.ADOConnection1.path())));
}

void TMainForm::refuseEditOnReadOnly() {
    if (!N12->isChecked() || !store.ADOConnection1.isReadOnly())
        return;
    N12->setChecked(false);
    applyEditModeSettings(false);
    throw Error(texts::kReadOnlyEdit.of(FarsiUi).toString().arg(
        QDir::toNativeSeparators(store.ADOConnection1.path())));
}

bool TMainForm::showMenuHintOfDisabledItem(QObject* watched, QEvent* e) {
    // Qt does not make a disabled menu item current, so its status tip never
    // reaches the status bar; the long hint is shown for it all the same.
    if (e->type() != QEvent::MouseMove)
        return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu)
        return false;
    const QAction* item = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (item && !item->isEnabled() && !item->isSeparator())
        StatusPanels[0]->setText(item->statusTip());
    return false;
}

} // namespace lexora::app
