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

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

constexpr char kRoleProperty[] = "lexoraAccessibleRole";

// Qt asks each factory for every object's interface, class by class up its
// hierarchy; this one answers for the widgets given a role of their own.
QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget* widget, int role) {
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, role);
}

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
    // the words the menu uses for it, and described in the interface
    // language (the hints themselves are English).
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
            for (const texts::ToolDescription& d : texts::kToolDescriptions)
                if (b->objectName() == QLatin1String(d.button))
                    b->setAccessibleDescription(d.description.of(fa).toString());
        }
    }
    for (int i = 0; i < int(std::size(texts::kNavigatorButtons)); ++i) {
        QToolButton* b = DBNavigator1->button(platform::DBNavigator::Button(i));
        b->setAccessibleName(texts::kNavigatorButtons[i].of(fa).toString());
        b->setAccessibleDescription(texts::kNavigatorDescriptions[i].of(fa).toString());
    }
    QRadioButton* const radios[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    for (int i = 0; i < int(std::size(radios)); ++i) {
        radios[i]->setAccessibleName(texts::kDictionaryChoices[i].name.of(fa).toString());
        radios[i]->setAccessibleDescription(
            texts::kDictionaryChoices[i].description.of(fa).toString());
    }
    auto describe = [fa](QWidget* w, const texts::Pair& name, const texts::Pair& description) {
        w->setAccessibleName(name.of(fa).toString());
        w->setAccessibleDescription(description.of(fa).toString());
    };
    describe(ToolBar2, texts::kToolBarName, texts::kToolBarDescription);
    describe(Panel9, texts::kDictionaryChoiceName, texts::kDictionaryChoiceDescription);
    describe(DBNavigator1, texts::kNavigatorName, texts::kNavigatorDescription);
    describe(DBGrid1, texts::kListName, texts::kListDescription);
    describe(DBGrid1->verticalHeader(), texts::kIndicatorName, texts::kIndicatorDescription);
    describe(DBGrid1->horizontalHeader(), texts::kListName, texts::kListDescription);
    describe(DBMemo2, texts::kTranslationName, texts::kTranslationDescription);
    describe(Splitter1, texts::kSplitterName, texts::kSplitterDescription);
    describe(StatusBar, texts::kStatusBarName, texts::kStatusBarDescription);
    if (lookupList_)
        describe(lookupList_, texts::kLookupListName, texts::kLookupListDescription);
    // The boxes and the button are named by the captions they show.
    Edit2->setAccessibleDescription(texts::kFilterBoxDescription.of(fa).toString());
    Edit3->setAccessibleDescription(texts::kSearchBoxDescription.of(fa).toString());
    NamayeshKol->setAccessibleName(NamayeshKol->text());
    NamayeshKol->setAccessibleDescription(texts::kShowAllDescription.of(fa).toString());
    // The headword label shows data: its name is the shown headword (no
    // name of its own, so its text is read), its caption the description.
    DBText1->setAccessibleName(QString());
    DBText1->setAccessibleDescription(texts::kHeadwordName.of(fa).toString());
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
    platform::Dialogs::information(
        this, texts::kReadOnlyNote.of(FarsiUi).toString().arg(store.ADOConnection1.displayName()));
}

void TMainForm::refuseEditOnReadOnly() {
    if (!N12->isChecked() || !store.ADOConnection1.isReadOnly())
        return;
    N12->setChecked(false);
    applyEditModeSettings(false);
    throw Error(
        texts::kReadOnlyEdit.of(FarsiUi).toString().arg(store.ADOConnection1.displayName()));
}

bool TMainForm::showMenuHintOfDisabledItem(QObject* watched, QEvent* e) {
    // Qt does not make a disabled menu item current, so its status tip never
    // reaches the status bar; the long hint is shown for it all the same.
    // The menu, handling the same move after this filter, then clears the
    // hint of the item it leaves: keepMenuHint holds the disabled one's.
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu)
        return false;
    if (e->type() == QEvent::Hide && menu == disabledItemMenu_) {
        if (StatusPanels[0]->text() == disabledItemHint_)
            StatusPanels[0]->clear();
        disabledItemMenu_ = nullptr;
        disabledItemHint_.clear();
        return false;
    }
    if (e->type() != QEvent::MouseMove)
        return false;
    const QAction* item = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (item && !item->isEnabled() && !item->isSeparator()) {
        disabledItemMenu_ = menu;
        disabledItemHint_ = item->statusTip();
        StatusPanels[0]->setText(disabledItemHint_);
    } else if (menu == disabledItemMenu_) {
        disabledItemMenu_ = nullptr;
        disabledItemHint_.clear();
    }
    return false;
}

QString TMainForm::keepMenuHint(const QString& tip) const {
    if (tip.isEmpty() && disabledItemMenu_ && disabledItemMenu_->isVisible())
        return disabledItemHint_;
    return tip;
}

} // namespace lexora::app
