// The two interface languages and the texts that follow them.

#include "app/main_form.h"
#include "app/texts.h"

#include "platform/data_controls.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace lexora::app {

namespace {

void setMenuCaptions(TMainForm& form, bool farsi) {
    for (const texts::MenuCaption& m : texts::kMenuCaptions) {
        const QString caption = m.caption.of(farsi).toString();
        if (auto* menu = form.findChild<QMenu*>(QLatin1String(m.item)))
            menu->setTitle(caption);
        else if (auto* item = form.findChild<QAction*>(QLatin1String(m.item)))
            item->setText(caption);
    }
}

} // namespace

void TMainForm::N9Click() {
    FarsiUi = false;
    N9->setChecked(true);
    setMenuCaptions(*this, FarsiUi);
    ShowMsgs();
    applyDesktopLanguage();
}

void TMainForm::N10Click() {
    FarsiUi = true;
    N10->setChecked(true);
    setMenuCaptions(*this, FarsiUi);
    ShowMsgs();
    applyDesktopLanguage();
}

void TMainForm::ShowMsgs() {
    const bool fa = FarsiUi;
    const QString title = texts::kWindowTitle.of(fa).toString();
    // A dictionary shared on a server is named in the caption, so that a
    // user with more than one knows which this window edits.
    const QString shared = store.ADOConnection1.isServer()
                               ? QStringLiteral(" \u2014 ") + store.ADOConnection1.displayName()
                               : QString();
    setWindowTitle(title + VersionSuffix + shared);
    // Message boxes carry the application title; the window caption does
    // not get Qt's display name appended.
    platform::setApplicationTitle(title);
    Label1->setText(texts::kLabel1.of(fa).toString());
    Label2->setText(texts::kLabel2.of(fa).toString());
    Label4->setText(texts::kLabel4.of(fa).toString());
    NamayeshKol->setText(texts::kShowAll.of(fa).toString());
    applySearchTexts();
    applyImportTexts();

    if (DBGrid1->dataSource() == &store.DataSource4)
        setStatus(2, texts::kFilterLabelAfterLanguage.of(fa).toString() + Edit2->text());
    else if (DBGrid1->dataSource() && DBGrid1->dataSource() == fullTextSource())
        setStatus(2, fullTextStatus());
    else
        setStatus(2, texts::kAllWords.of(fa).toString());
    if (showing())
        writeCount();

    for (const texts::KindTexts& k : texts::kKindTexts) {
        if (k.kind == MojamType) {
            Label3->setText(k.title.of(fa).toString());
            setStatus(3, QString::fromUtf16(k.panel));
        }
    }
}

} // namespace lexora::app
