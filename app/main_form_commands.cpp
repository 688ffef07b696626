// Menus, actions, shortcuts and the commands behind them.

#include "app/desktop_texts.h"
#include "app/main_form.h"
#include "app/splitter_handle.h"
#include "app/texts.h"

#include "dictionary/atomic_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/program_paths.h"
#include "dictionary/translate.h"
#include "platform/code_page.h"
#include "platform/colors.h"
#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/images.h"
#include "platform/shell.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace lexora::app {

using platform::guarded;

namespace {

QString str(const char16_t* s) {
    return QString::fromUtf16(s);
}

// A hint "short|long" shows its short part as the tool tip and its long part
// in the status bar; a hint without "|" shows whole in both.
void setHint(QAction* a, const char16_t* hint) {
    const QString h = str(hint);
    if (h.isEmpty())
        return;
    const qsizetype bar = h.indexOf(u'|');
    a->setToolTip(bar < 0 ? h : h.left(bar));
    a->setStatusTip(bar < 0 ? h : h.mid(bar + 1));
}

// The keys the window's menus and actions answer to. They act in every
// control, text boxes included, so a box never gets to read them first.
bool isWindowShortcut(const QKeyEvent* k) {
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (k->key()) {
    case Qt::Key_W:
    case Qt::Key_Q:
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_E:
    case Qt::Key_A:
    case Qt::Key_F:
    case Qt::Key_L:
    case Qt::Key_H:
        return true;
    default:
        return false;
    }
}

// The character a key press types, as a key preview sees it: Ctrl with a
// letter types the control character of that letter.
QChar typedCharacter(const QKeyEvent* k) {
    if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
        return QChar(char16_t(k->key() - Qt::Key_A + 1));
    return k->text().isEmpty() ? QChar() : k->text().at(0);
}

} // namespace

void TMainForm::buildActions() {
    auto make = [this](const char* name, const texts::ActionText& t, int image = -1) {
        auto* a = new QAction(str(t.caption), this);
        a->setObjectName(QLatin1String(name));
        setHint(a, t.hint);
        if (image >= 0)
            a->setIcon(platform::imageListIcon(image));
        // Actions live on the window too, so their keys work while the bar
        // that shows them is hidden.
        addAction(a);
        return a;
    };
    EditCopy1 = make("EditCopy1", texts::kEditCopy1, platform::kImageCopy);
    FileExit1 = make("FileExit1", texts::kFileExit1, platform::kImageExit);
    DataSetNext1 = make("DataSetNext1", texts::kDataSetNext1, platform::kImageNext);
    DataSetPrior1 = make("DataSetPrior1", texts::kDataSetPrior1, platform::kImagePrior);
    HelpContents1 = make("HelpContents1", texts::kHelpContents1, platform::kImageHelp);
    FileSaveAs1 = make("FileSaveAs1", texts::kFileSaveAs1, platform::kImageSave);
    FontEdit1 = make("FontEdit1", texts::kFontEdit1, platform::kImageFont);
    viewToolbar = make("viewToolbar", texts::kViewToolbar);
    viewToolbar->setCheckable(true);
    viewToolbar->setChecked(true);
    ArabiFarsi = make("ArabiFarsi", texts::kArabiFarsi);
    FarsiArabi = make("FarsiArabi", texts::kFarsiArabi);
    LisanArab = make("LisanArab", texts::kLisanArab);
    alSihah = make("alSihah", texts::kAlSihah);
    // alSihah is never marked, so it is no check action at all.
    for (QAction* a : {ArabiFarsi, FarsiArabi, LisanArab})
        a->setCheckable(true);
}

void TMainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setLayoutDirection(Qt::RightToLeft);

    auto submenu = [](QWidget* in, const char* name, const char16_t* caption,
                      const char16_t* hint = nullptr) {
        QMenu* m = nullptr;
        if (auto* b = qobject_cast<QMenuBar*>(in))
            m = b->addMenu(str(caption));
        else
            m = static_cast<QMenu*>(in)->addMenu(str(caption));
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        m->setLayoutDirection(Qt::RightToLeft);
        m->setToolTipsVisible(false);
        if (hint)
            m->menuAction()->setStatusTip(str(hint));
        return m;
    };
    // An item bound to an action: caption, hint and picture from it, its
    // enabled and checked states mirrored by updateActions. Keys sit on the
    // item so that one key never belongs to two actions.
    auto bound = [this](QMenu* m, const char* name, QAction* action,
                        const QKeySequence& keys = {}) {
        QAction* item = m->addAction(action->icon(), action->text());
        item->setObjectName(QLatin1String(name));
        item->setStatusTip(action->statusTip());
        item->setCheckable(action->isCheckable());
        item->setShortcut(keys);
        connect(item, &QAction::triggered, action, [action] { action->trigger(); });
        mirrors_.append(Mirror{item, action});
        return item;
    };
    auto own = [](QMenu* m, const char* name, const char16_t* caption,
                  const QKeySequence& keys = {}) {
        QAction* item = m->addAction(str(caption));
        item->setObjectName(QLatin1String(name));
        item->setShortcut(keys);
        return item;
    };

    File1 = submenu(bar, "File1", u"الک&لمة", texts::kFileMenuHint);
    FileNewItem = bound(File1, "FileNewItem", DataSetPrior1, QKeySequence(Qt::CTRL | Qt::Key_W));
    FileOpenItem = bound(File1, "FileOpenItem", DataSetNext1, QKeySequence(Qt::CTRL | Qt::Key_Q));
    FileSaveAsItem = bound(File1, "FileSaveAsItem", EditCopy1, QKeySequence(Qt::CTRL | Qt::Key_C));
    File1->addSeparator()->setObjectName(QStringLiteral("N1"));
    FileExitItem = bound(File1, "FileExitItem", FileExit1, QKeySequence(Qt::CTRL | Qt::Key_X));

    Window1 = submenu(bar, "Window1", u"عر&ض", texts::kWindowMenuHint);
    WindowCascadeItem = bound(Window1, "WindowCascadeItem", viewToolbar);
    WindowTileItem = own(Window1, "WindowTileItem", u"شریط الب&حث");
    WindowArrangeItem = own(Window1, "WindowArrangeItem", u"شریط الو&ضعیة");
    for (QAction* a : {WindowTileItem, WindowArrangeItem}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    Help1 = submenu(bar, "Help1", u"اع&دادات", texts::kHelpMenuHint);
    HelpAboutItem = own(Help1, "HelpAboutItem", u"خ&یارات");
    HelpAboutItem->setStatusTip(str(texts::kAboutHint).section(u'|', 1));
    HelpAboutItem->setVisible(false);
    N11 = bound(Help1, "N11", FontEdit1);
    N12 = own(Help1, "N12", u"ت&عدیل المعلومات", QKeySequence(Qt::CTRL | Qt::Key_E));
    N12->setEnabled(false);
    N4 = submenu(Help1, "N4", u"ل&غة البرنامج");
    N9 = own(N4, "N9", texts::kArabicItem);
    N10 = own(N4, "N10", texts::kPersianItem);
    languageGroup_ = new QActionGroup(this);
    for (QAction* a : {N9, N10}) {
        a->setCheckable(true);
        languageGroup_->addAction(a);
    }
    N9->setChecked(true);

    N6 = submenu(bar, "N6", u"المع&جم");
    N7 = bound(N6, "N7", ArabiFarsi, QKeySequence(Qt::CTRL | Qt::Key_A));
    N8 = bound(N6, "N8", FarsiArabi, QKeySequence(Qt::CTRL | Qt::Key_F));
    N15 = bound(N6, "N15", LisanArab, QKeySequence(Qt::CTRL | Qt::Key_L));
    N16 = bound(N6, "N16", alSihah, QKeySequence(Qt::CTRL | Qt::Key_H));
    // The two bilingual items carry a radio mark, Lisan a check mark.
    dictionaryItems_ = new QActionGroup(this);
    dictionaryItems_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    dictionaryItems_->addAction(N7);
    dictionaryItems_->addAction(N8);

    N2 = submenu(bar, "N2", texts::kLayoutHelpMenuCaption);
    N5 = own(N2, "N5", u"المساع&دة");
    N5->setIcon(platform::imageListIcon(platform::kImageHelp));
    N5->setStatusTip(str(texts::kHelpContents1.hint));
    N13 = own(N2, "N13", u"ت&طوير البرنامج");
    N2->addSeparator()->setObjectName(QStringLiteral("N14"));
    N3 = own(N2, "N3", u"&عن البرنامج");
    N3->setStatusTip(str(texts::kAboutHint).section(u'|', 1));
}

void TMainForm::connectHandlers() {
    auto on = [this](QAction* a, auto handler) {
        connect(a, &QAction::triggered, this, guarded(this, handler));
    };

    on(EditCopy1, [this] { copySelection(); });
    on(FileExit1, [this] { close(); });
    on(DataSetNext1, [this] {
        if (Dataset* d = shownDataset())
            d->next();
    });
    on(DataSetPrior1, [this] {
        if (Dataset* d = shownDataset())
            d->prior();
    });
    on(HelpContents1, [this] { N5Click(); });
    on(FileSaveAs1, [this] { saveEntry(); });
    on(FontEdit1, [this] { chooseFont(); });
    on(viewToolbar, [this] { viewToolbarExecute(); });
    for (const KindControls& k : kindControls())
        on(this->*k.action, [this, &k] { executeDictionaryAction(k); });

    on(WindowTileItem, [this] { WindowTileItemClick(); });
    on(WindowArrangeItem, [this] { WindowArrangeItemClick(); });
    on(N12, [this] { N12Click(); });
    on(N9, [this] { N9Click(); });
    on(N10, [this] { N10Click(); });
    on(N5, [this] { N5Click(); });
    on(N13, [this] { N13Click(); });
    on(N3, [this] { N3Click(); });

    // A user's click on a radio button that was not selected runs its action;
    // buttons set from code (and a click on the selected one) do not.
    for (const KindControls& k : kindControls()) {
        connect(this->*k.radioButton, &QRadioButton::toggled, this,
                guarded(this, [this, &k](bool checked) {
                    if (checked && !settingMarks_)
                        executeDictionaryAction(k);
                }));
    }

    // The navigator's buttons take no focus; after Insert the typing goes
    // into the new row's headword, not into whichever box had the focus.
    connect(DBNavigator1->button(platform::DBNavigator::nbInsert), &QToolButton::clicked, this,
            guarded(this, [this] { editNewHeadword(); }));

    connect(NamayeshKol, &QPushButton::clicked, this,
            guarded(this, [this] { NamayeshKolClick(); }));
    connect(Edit2, &QLineEdit::textChanged, this, guarded(this, [this] { Edit2Change(); }));
    connect(Edit3, &QLineEdit::textChanged, this, guarded(this, [this] { Edit3Change(); }));
    Splitter1->moved = guarded(this, [this] { Splitter1Moved(); });

    // Store events: the synchronisation pumps the event loop between its writes.
    sync.setPump([] { QCoreApplication::processEvents(); });
    sync.attach(store.ADOTable2, store.ADOTable3);
    store.ADOQuery1.onAfterPost = [this](Dataset& list) { noteFilteredSave(list); };
    // Other programs' commits held back by an edit are taken in once it
    // ends; queued, so that a post's save has ended (or is pumping, and
    // the catch-up looks again after it).
    for (Dataset* d :
         {static_cast<Dataset*>(&store.ADOTable2), static_cast<Dataset*>(&store.ADOTable3),
          static_cast<Dataset*>(&store.ADOTable5), static_cast<Dataset*>(&store.ADOTable6),
          static_cast<Dataset*>(&store.ADOQuery1)})
        connect(d, &Dataset::stateChanged, this,
                guarded(this,
                        [this] {
                            if (changesWaiting_)
                                catchUpInBackground();
                        }),
                Qt::QueuedConnection);

    // The window's key preview sees every key before the focused control;
    // the same filter gives the two boxes their enter handlers and the
    // letter substitution.
    qApp->installEventFilter(this);

    platform::DatasetModel* model = DBGrid1->datasetModel();
    auto update = [this] { updateActions(); };
    connect(model, &platform::DatasetModel::currentRowChanged, this, update);
    connect(model, &platform::DatasetModel::datasetStateChanged, this, update);
    connect(model, &QAbstractItemModel::modelReset, this, update);
    connect(model, &QAbstractItemModel::rowsInserted, this, update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, update);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Follow the selection of whichever text control has the focus.
        QObject::disconnect(selectionWatch_);
        if (auto* line = qobject_cast<QLineEdit*>(now))
            selectionWatch_ =
                connect(line, &QLineEdit::selectionChanged, this, [this] { updateActions(); });
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(now))
            selectionWatch_ =
                connect(memo, &QPlainTextEdit::selectionChanged, this, [this] { updateActions(); });
        updateActions();
    });
}

void TMainForm::updateActions() {
    bool canCopy = false;
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        canCopy = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus))
        canCopy = memo->textCursor().hasSelection();
    EditCopy1->setEnabled(canCopy);

    Dataset* d = shownDataset();
    const bool open = d && d->active();
    DataSetNext1->setEnabled(open && !d->isLast());
    DataSetPrior1->setEnabled(open && !d->isFirst());

    updateImportAction();

    for (const Mirror& m : std::as_const(mirrors_)) {
        m.item->setEnabled(m.action->isEnabled());
        if (m.item->isCheckable())
            m.item->setChecked(m.action->isChecked());
    }
}

void TMainForm::editNewHeadword() {
    Dataset* d = shownDataset();
    if (!d || !d->active() || d->state() != Dataset::State::Insert)
        return;
    DBGrid1->setFocus(Qt::OtherFocusReason);
    const QModelIndex headword = DBGrid1->model()->index(d->currentPos(), 0);
    DBGrid1->QAbstractItemView::edit(headword);
}

void TMainForm::copySelection() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        line->copy();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(focus))
        memo->copy();
}

void TMainForm::applyEditModeSettings(bool editing) {
    using platform::DBGrid;
    using platform::DBNavigator;
    const DBGrid::Options common = DBGrid::dgEditing | DBGrid::dgIndicator |
                                   DBGrid::dgColumnResize | DBGrid::dgTabs |
                                   DBGrid::dgConfirmDelete | DBGrid::dgCancelOnExit;
    if (editing) {
        DBGrid1->setReadOnly(false);
        DBNavigator1->setVisibleButtons(
            {DBNavigator::nbFirst, DBNavigator::nbPrior, DBNavigator::nbNext, DBNavigator::nbLast,
             DBNavigator::nbInsert, DBNavigator::nbDelete, DBNavigator::nbEdit, DBNavigator::nbPost,
             DBNavigator::nbCancel});
        DBGrid1->setOptions(common);
    } else {
        DBNavigator1->setVisibleButtons(
            {DBNavigator::nbFirst, DBNavigator::nbPrior, DBNavigator::nbNext, DBNavigator::nbLast});
        DBGrid1->setReadOnly(true);
        DBGrid1->setOptions(common | DBGrid::dgRowSelect);
    }
    DBMemo2->setReadOnly(DBGrid1->isReadOnly());
}

void TMainForm::N12Click() {
    refuseEditOnReadOnly();
    // A save in either bilingual dictionary writes the other one too.
    if (N12->isChecked() && store.ADOConnection1.isOpen()) {
        store.ensureOpen(DictionaryKind::ar2fa);
        store.ensureOpen(DictionaryKind::fa2ar);
    }
    applyEditModeSettings(N12->isChecked());
}

bool TMainForm::handleKeyPreview(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Declining the override lets the window's shortcut run, even where
        // a text box would have taken Ctrl+X or Ctrl+A for itself.
        if (isWindowShortcut(k)) {
            e->ignore();
            return true;
        }
        return false;
    }
    const QChar c = typedCharacter(k);
    if (c != QChar(4) && c != QChar(19))
        return false;
    guarded(this, [this, c] { FormKeyPress(c); })();
    // The box that now has the focus must not read Ctrl+D as "delete".
    return true;
}

void TMainForm::FormKeyPress(QChar key) {
    QLineEdit* box = key == QChar(4) ? Edit2 : key == QChar(19) ? Edit3 : nullptr;
    if (!box)
        return;
    if (!box->isVisibleTo(this) || !box->isEnabled())
        throw Error(QStringLiteral("Cannot focus a disabled or invisible window"));
    box->setFocus(Qt::ShortcutFocusReason);
}

void TMainForm::saveEntry() {
    const std::optional<QString> name =
        platform::Dialogs::saveFileName(this, str(texts::kSaveFilter), lastSaveName_);
    if (!name)
        return;
    lastSaveName_ = *name;
    FileSaveAs1Accept(*name);
}

void TMainForm::FileSaveAs1Accept(const QString& dialogFileName) {
    // The suffix goes on every name, one that already ends in ".txt" too.
    const QString target = dialogFileName + str(texts::kTextSuffix);
    if (QFileInfo::exists(target)) {
        const QString question =
            str(texts::kReplaceQuestionStart) + target + str(texts::kReplaceQuestionEnd);
        if (platform::Dialogs::question(this, question, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    Dataset* d = shownDataset();
    if (!d)
        throw Error(lexora::tr("The list shows no data."));
    // Both columns come from the edit buffer, so a change not yet posted is
    // saved as shown; the memo writes every keystroke into it.
    const QString text = d->text(u"vag") + str(texts::kEntrySeparator) + d->text(u"tarjome");
    Memo1->setPlainText(text);

    // Written whole or not at all: a failed write leaves an old file as it was.
    replaceFile(target, codepage::encode(text));
}

void TMainForm::chooseFont() {
    if (const std::optional<QFont> font = platform::Dialogs::chooseFont(this, FontEdit1Font)) {
        FontEdit1Font = *font;
        FontEdit1Accept();
    }
}

void TMainForm::FontEdit1Accept() {
    // The memo keeps its fixed light background under any desktop palette,
    // so a system colour such as window text is taken as it looks on light.
    for (QWidget* w : {static_cast<QWidget*>(DBMemo2), static_cast<QWidget*>(DBGrid1)}) {
        const QColor color = w == DBMemo2 ? platform::vclColorOnLight(FontEdit1Color)
                                          : platform::vclColor(FontEdit1Color);
        w->setFont(FontEdit1Font);
        if (color.isValid())
            platform::setWidgetColor(w, QPalette::Text, color);
    }
}

void TMainForm::N5Click() {
    const QString page = resolveIgnoringCase(AppPath, str(texts::kHelpPage));
    // The page is a file the user can open by hand when the desktop has
    // nothing to show it with.
    if (!platform::shellOpener().open(QUrl::fromLocalFile(page)))
        platform::Dialogs::information(
            this, texts::kHelpNotOpened.of(FarsiUi).toString().arg(QDir::toNativeSeparators(page)));
}

void TMainForm::N13Click() {
    platform::shellOpener().open(QUrl(UpdatePageUrl));
}

void TMainForm::viewToolbarExecute() {
    // The column layout keeps the order of the bars, so the navigator comes
    // back directly under the tool bar.
    ToolBar2->setVisible(ToolBar2->isHidden());
    Panel10->setVisible(Panel10->isHidden());
}

void TMainForm::WindowTileItemClick() {
    Panel3->setVisible(Panel3->isHidden());
    Panel4->setVisible(Panel4->isHidden());
}

void TMainForm::WindowArrangeItemClick() {
    StatusBar->setVisible(StatusBar->isHidden());
}

bool TMainForm::event(QEvent* e) {
    // Long hints of menu items and controls go to the first status panel.
    if (e->type() == QEvent::StatusTip) {
        StatusPanels[0]->setText(keepMenuHint(static_cast<QStatusTipEvent*>(e)->tip()));
        return true;
    }
    // Back from another program, which may have written to the file. The
    // start's own activation has nothing to take in yet.
    if (e->type() == QEvent::WindowActivate && firstPaintSeen_)
        platform::guarded(this, [this] { catchUpInBackground(); })();
    return QMainWindow::event(e);
}

} // namespace lexora::app
