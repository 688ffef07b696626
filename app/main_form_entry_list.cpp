// The headword list: show all, filter, search, and the two boxes' prompts.

#include "app/desktop_texts.h"
#include "app/main_form.h"
#include "app/texts.h"

#include "dictionary/entry_list.h"
#include "dictionary/folding.h"
#include "platform/colors.h"
#include "platform/data_controls.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace lexora::app {

namespace {

// The prompt goes the first time its box is entered and never comes back;
// clearing the box runs its change handler like any other change.
void clearPrompt(QLineEdit* box, QStringView prompt) {
    if (box->text() != prompt)
        return;
    platform::setWidgetColor(box, QPalette::Text,
                             platform::textColorOn(box->palette().color(QPalette::Base)));
    box->clear();
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

Dataset* TMainForm::shownDataset() const {
    DataSource* source = DBGrid1->dataSource();
    return source ? source->dataset() : nullptr;
}

void TMainForm::setStatus(int panel, const QString& text) {
    StatusPanels[panel]->setText(text);
}

void TMainForm::writeCount() {
    Dataset* d = shownDataset();
    if (!d)
        return;
    // The first rows of a dictionary still being read are not its count.
    const bool counted = !store.tables().isPartial(d->tableName());
    setStatus(1, texts::kCountLabel.of(FarsiUi).toString() +
                     (counted ? QString::number(d->rowCount()) : QString()));
}

void TMainForm::bindFollowers() {
    DataSource* source = DBGrid1->dataSource();
    DBNavigator1->setDataSource(source);
    DBMemo2->setDataSource(source);
    DBText1->setDataSource(source);
    updateActions();
}

void TMainForm::NamayeshKolClick() {
    DBGrid1->setDataSource(&store.dataSource(MojamType));
    DBGrid1->raise();
    bindFollowers();
    setStatus(2, texts::kAllWords.of(FarsiUi).toString());
    if (showing())
        writeCount();
    setBoxBackground(Edit2, platform::vclColor(platform::clWindow));
    if (showing())
        if (Dataset* d = shownDataset())
            d->first();
}

void TMainForm::Edit2Change() {
    const std::optional<QString> key = entry_list::filterKey(Edit2->text(), Loose);
    if (!key) {
        NamayeshKolClick();
        return;
    }
    setBoxBackground(Edit2, platform::vclColor(platform::kFilterTint));
    entry_list::runFilter(store.ADOQuery1, MojamType, *key, Loose);
    DBGrid1->setDataSource(&store.DataSource4);
    bindFollowers();
    setStatus(2, texts::kFilterLabelWhileTyping.of(FarsiUi).toString() + Edit2->text());
    writeCount();
    hintLooseMatches();
}

void TMainForm::noteFilteredSave(const Dataset& list) {
    // The synchronisation follows saves in the whole dictionary only; a
    // save through a filtered list stays where it was made, and the user
    // hears so at each one.
    const std::optional<DictionaryKind> kind = kindOfTable(list.tableName());
    if (!kind || !kindInfo(*kind).bilingual)
        return;
    for (const texts::KindTexts& k : texts::kKindTexts)
        if (k.kind == kindInfo(*kind).opposite)
            setStatus(0, texts::kFilteredSaveNotCarried.of(FarsiUi).toString().arg(
                             k.title.of(FarsiUi).toString()));
}

void TMainForm::Edit3Change() {
    if (Dataset* d = shownDataset())
        hintLookUp(entry_list::search(*d, Edit3->text(), Loose));
}

void TMainForm::Edit2Enter() {
    clearPrompt(Edit2, texts::kFilterPrompt);
}

void TMainForm::Edit3Enter() {
    clearPrompt(Edit3, texts::kSearchPrompt);
}

bool TMainForm::Edit3KeyPress(QLineEdit* box, QEvent* e) {
    // Typed Arabic yeh and kaf arrive as their Persian forms, whichever
    // keyboard produced them; pasted text is left as it is.
    auto substitute = [](const QString& typed, bool* changed) {
        QString out = typed;
        for (QChar& c : out) {
            const QChar s = typedLetter(c);
            if (s != c) {
                c = s;
                *changed = true;
            }
        }
        return out;
    };
    bool changed = false;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->text().isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QString text = substitute(k->text(), &changed);
        if (!changed || box->isReadOnly())
            return false;
        box->insert(text);
        return true;
    }
    if (e->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(e);
        const QString text = substitute(im->commitString(), &changed);
        if (!changed)
            return false;
        QInputMethodEvent replaced(im->preeditString(), im->attributes());
        replaced.setCommitString(text, im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(box, &replaced);
        return true;
    }
    return false;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
    // What the user does meets the whole first dictionary: the list, the
    // filter, the search and an edit all start from it. Only a user quicker
    // than the read after the first paint waits for it here.
    if (isUserInput(e->type()))
        if (const std::optional<DictionaryKind> partial = store.partialKind())
            platform::guarded(this,
                              [this, kind = *partial] { completePartialTable(kind, nullptr); })();
    if (!firstPaintSeen_ && e->type() == QEvent::Paint && watched == DBGrid1->viewport()) {
        // Once the list's first page is on the screen, the dictionaries the
        // start left closed are opened, between the user's events.
        firstPaintSeen_ = true;
        QTimer::singleShot(0, this, [this] {
            if (onFirstPaint)
                onFirstPaint();
            if (store.ADOConnection1.isOpen())
                openRemainingTables();
            else if (onAllOpen)
                onAllOpen();
        });
    }
    if (watched == Edit2 || watched == Edit3) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (e->type() == QEvent::FocusIn) {
            if (box == Edit2)
                platform::guarded(this, [this] { Edit2Enter(); })();
            else
                platform::guarded(this, [this] { Edit3Enter(); })();
        } else if (Edit3KeyPress(box, e)) {
            return true;
        }
    }
    if (handleKeyPreview(watched, e) || showMenuHintOfDisabledItem(watched, e) ||
        handleFileDrop(watched, e))
        return true;
    return QMainWindow::eventFilter(watched, e);
}

} // namespace lexora::app
