// Start and stop of the main window, and the store's after-post events.

#include "app/desktop_texts.h"
#include "app/main_form.h"
#include "app/table_reader.h"
#include "app/texts.h"

#include "dictionary/program_paths.h"
#include "platform/data_controls.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/translations.h"
#include "platform/version_info.h"

#include "dictionary/import/access_conversion.h"
#include "dictionary/import/access_file.h"
#include "dictionary/lexora_error.h"
#include "dictionary/translate.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QProgressDialog>

#include "app/settings/qt_font.h"
#include "app/settings/settings_file.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <iterator>

namespace lexora::app {

TMainForm* MainForm = nullptr;

using platform::guarded;

namespace {

QString str(const char16_t* s) {
    return QString::fromUtf16(s);
}

int screenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

TMainForm::TMainForm(const QString& appPath, const QString& exePath, QWidget* parent)
    : TMainForm(
          appPath, exePath,
          UserFiles{appPath.endsWith(u'/') ? appPath : appPath + u'/', QString(), true, QString()},
          parent) {}

TMainForm::TMainForm(const QString& appPath, const QString& exePath, const UserFiles& files,
                     QWidget* parent, uint32_t firstRows)
    : QMainWindow(parent), UpdatePageUrl(str(texts::kDefaultUpdatePage)), exePath_(exePath),
      userFiles_(files), firstRows_(firstRows) {
    // The path is only remembered here: FormCreate sets AppPath, so a start
    // that fails before that step leaves it empty, as every field starts.
    pendingAppPath_ = appPath.endsWith(u'/') ? appPath : appPath + u'/';
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The layout's caption until the language sets its own.
    setWindowTitle(str(texts::kApplicationTitle));
    // The dialog's font in the layout: Tahoma at a character height of 11
    // pixels, in the window-text colour, no style.
    FontEdit1Font = QFont(QStringLiteral("Tahoma"));
    FontEdit1Font.setPixelSize(11);
    FontEdit1Color = 0xFF000008;
    buildActions();
    buildLayout();
    buildMenus();
    connectHandlers();
    buildSearchFeatures();
    buildImport();
    MainForm = this;
    platform::guarded(this, [this] { FormCreate(); })();
}

TMainForm::~TMainForm() {
    // The reader's thread ends before anything it reports to goes.
    tableReader_.reset();
    platform::guarded(this, [this] { FormDestroy(); })();
    // The catalogues belong to this window's language: without it, messages
    // are English again.
    platform::useInterfaceLanguage(QString());
    // Children die after this body; focus moving away from them must not
    // reach handlers of a window that is half gone.
    qApp->removeEventFilter(this);
    QObject::disconnect(qApp, nullptr, this, nullptr);
    QObject::disconnect(selectionWatch_);
    QObject::disconnect(DBGrid1->datasetModel(), nullptr, this, nullptr);
    // An edit that was never posted is dropped, not saved: the followers let
    // go of the datasets before the store closes them.
    DBGrid1->setDataSource(nullptr);
    DBNavigator1->setDataSource(nullptr);
    DBMemo2->setDataSource(nullptr);
    DBText1->setDataSource(nullptr);
    // The search's list and index go before the tables and the connection.
    fullTextSource_.reset();
    fullTextResults_.reset();
    fullText_.reset();
    sync.detach(store.ADOTable2, store.ADOTable3);
    // The connection's socket closes with the store: nothing may watch it.
    delete changeNotifier_;
    changeNotifier_ = nullptr;
    store.close();
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate() {
    if (const std::optional<platform::VersionInfo> info = platform::readVersionInfo(exePath_)) {
        const QString version = info->fileVersion();
        setWindowTitle(windowTitle() + str(texts::kCaptionVersionSeparator) + version);
        VersionSuffix = str(texts::kVersionSeparator) + version;
    }

    platform::requestRightToLeftKeyboard(str(texts::kKeyboardLayoutPersian));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);

    AppPath = pendingAppPath_;

    WindowTileItem->setEnabled(true);
    WindowArrangeItem->setEnabled(true);
    EditCopy1->setEnabled(true);
    N12->setEnabled(true);
    N12->setCheckable(true);
    N12Click();
    updateActions();

    // Messages of the steps below (a database that cannot be copied,
    // converted or opened) are made in the language the settings file names;
    // the settings themselves are read only after the store opens.
    platform::useInterfaceLanguage(settings::SettingsFile(userFiles_.settingsFolder).peekFarsiUi()
                                       ? QStringLiteral("fa")
                                       : QStringLiteral("ar"));
    const QString database = userFiles_.database.isEmpty()
                                 ? resolveIgnoringCase(AppPath, str(texts::kDatabaseFile))
                                 : userFiles_.database;
    const DictionaryKind first = settings::SettingsFile(userFiles_.settingsFolder).peekMojamType();
    provideUserDatabase(userFiles_, AppPath);
    convertAccessDatabase(database);
    // The dictionary the settings file names is opened alone and shown
    // first, perhaps from its first rows only; the others open after the
    // list is painted, or when first switched to.
    store.openFirst(database, first, firstRows_);
    watchChangeSignals();

    readSettings();
    chng_MojamType(MojamType);
    if (FarsiUi)
        N10Click();
    else
        N9Click();
    FontEdit1Accept();
    Splitter1Moved();
}

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The window becomes active once, when it is first shown; modal boxes
    // closing and the user switching programs do not activate it again.
    if (!activated_ && !e->spontaneous()) {
        activated_ = true;
        platform::guarded(this, [this] { FormActivate(); })();
    }
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // Closing never drops what was typed: a changed entry is saved first,
    // with its synchronisation, and a failed save asks before closing.
    if (!savePendingEdits()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

bool TMainForm::savePendingEdits() {
    // The shown list first: its edit is the one the user sees.
    Dataset* const shown = shownDataset();
    Dataset* const all[] = {
        shown,           &store.ADOTable2, &store.ADOTable3, &store.ADOTable5, &store.ADOTable6,
        &store.ADOQuery1};
    for (int i = 0; i < int(std::size(all)); ++i) {
        Dataset* const d = all[i];
        if (!d || (i > 0 && d == shown))
            continue;
        const QString failure = d->postPending();
        if (failure.isEmpty())
            continue;
        const QString question = texts::kCloseAnyway.of(FarsiUi).toString().arg(failure);
        if (platform::Dialogs::question(this, question, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    return true;
}

void TMainForm::convertAccessDatabase(const QString& database) {
    // A dictionary still in the Access format is converted in place once;
    // the original stays beside it, and a failure leaves it untouched.
    if (!import::isAccessFile(database))
        return;
    // The settings are read after the store opens; their language is peeked
    // at so this dialog and its messages already speak it.
    const bool farsi = FarsiUi || settings::SettingsFile(userFiles_.settingsFolder).peekFarsiUi();
    QProgressDialog progress(texts::kConvertingAccessText.of(farsi).toString(),
                             texts::kCancelText.of(farsi).toString(), 0, 1000, this);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    import::AccessConversion done;
    // The reading runs in a child process; the dialog stays live and its
    // Cancel ends the child.
    const std::optional<import::ConversionProblem> problem = import::tryConvertAccessDatabase(
        database,
        [&progress](const import::Progress& p) {
            if (p.total > 0)
                progress.setValue(int(p.done * 1000 / p.total));
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        },
        done);
    progress.reset();
    if (problem) {
        using Kind = import::ConversionProblem::Kind;
        const texts::Pair& text = problem->kind == Kind::Damaged     ? texts::kAccessDamaged
                                  : problem->kind == Kind::Cancelled ? texts::kAccessCancelled
                                                                     : texts::kAccessNotConverted;
        const QString words = text.of(farsi).toString();
        const QString file = QDir::toNativeSeparators(database);
        throw Error(words.contains(QLatin1String("%2")) ? words.arg(file, problem->detail)
                                                        : words.arg(file));
    }
    platform::Dialogs::question(this,
                                texts::kAccessConvertedText.of(farsi).toString().arg(
                                    QDir::toNativeSeparators(done.originalKeptAs)),
                                QMessageBox::Ok, QMessageBox::Ok);
}

void TMainForm::FormActivate() {
    sync.Syncing = false;
    DBGrid1->setFocus(Qt::ActiveWindowFocusReason);
    // A start cut short before the dictionary was chosen leaves the list on
    // the layout's dictionary, which the start may not have opened.
    if (store.ADOConnection1.isOpen())
        for (const KindControls& k : kindControls())
            if (DBGrid1->dataSource() == &store.dataSource(k.kind))
                store.ensureOpen(k.kind);
    Dataset* d = shownDataset();
    if (!d)
        return;
    d->first();
    writeCount();
    noteReadOnlyDictionary();
}

void TMainForm::openRemainingTables() {
    // Read on the reader's thread, then opened here one at a time between
    // the user's events. A table that fails to open says so and counts as
    // tried: the others still open.
    std::vector<DictionaryKind> waiting = store.untried();
    // The dictionary on the screen first, when the start read only its
    // first rows.
    if (const std::optional<DictionaryKind> partial = store.partialKind())
        waiting.insert(waiting.begin(), *partial);
    tablesToCome_ = waiting.size();
    if (waiting.empty()) {
        if (onAllOpen)
            onAllOpen();
        return;
    }
    tableReader_ = std::make_unique<TableReader>(
        this, store.database().path(), waiting,
        [this, refreshes = store.tables().refreshCount()](DictionaryKind kind,
                                                          std::unique_ptr<RowStore> rows) {
            // A window on its way out (a box of its stop turns the event
            // loop) opens nothing more.
            if (!tableReader_)
                return;
            if (store.isPartial(kind)) {
                platform::guarded(
                    this, [this, kind, &rows] { completePartialTable(kind, std::move(rows)); })();
            } else {
                // Dropped when the window has meanwhile read the table itself.
                if (rows)
                    store.tables().adoptTable(std::move(rows), refreshes);
                platform::guarded(this, [this, kind] { store.openTried(kind); })();
            }
            if (--tablesToCome_ == 0 && onAllOpen)
                onAllOpen();
        });
}

void TMainForm::completePartialTable(DictionaryKind kind, std::unique_ptr<RowStore> rows) {
    // A table that cannot be read whole is closed, as one that fails to
    // open, and the error says why; it is not partial any more either way.
    store.completeTable(kind, std::move(rows));
    if (DBGrid1->dataSource() == &store.dataSource(kind))
        writeCount();
}

bool TMainForm::editingAnEntry() const {
    const Dataset* const views[] = {&store.ADOTable2, &store.ADOTable3, &store.ADOTable5,
                                    &store.ADOTable6, &store.ADOQuery1};
    for (const Dataset* d : views)
        if (d->active() && d->state() != Dataset::State::Browse)
            return true;
    return false;
}

void TMainForm::catchUpWithOtherPrograms() {
    if (!store.ADOConnection1.isOpen())
        return;
    // A refresh may not run under an entry being edited: one that changes
    // many rows resets the list, which closes the grid's cell editor, and
    // the next key then opens a new one over the whole headword and types
    // over it; the edited row re-keyed by another user moves and closes it
    // too. So other programs' commits wait for the edit to end (post or
    // cancel; a post takes them in as its save begins anyway), and for a
    // running save, which holds the write lock and takes no refresh.
    if (editingAnEntry()) {
        changesWaiting_ = true;
        return;
    }
    if (store.database().writing()) {
        // The save ends with no signal of its own: look again shortly.
        changesWaiting_ = true;
        QTimer::singleShot(50, this, guarded(this, [this] {
                               if (changesWaiting_)
                                   catchUpInBackground();
                           }));
        return;
    }
    changesWaiting_ = false;
    if (store.database().catchUpWithOtherWriters())
        writeCount();
}

void TMainForm::catchUpInBackground() {
    // A file's trouble is the user's to read in a box, as it always is.
    if (!store.database().isServer()) {
        catchUpWithOtherPrograms();
        return;
    }
    // On a server, a check the user did not ask for says why it failed in
    // the status bar: a box would come back with every activation while
    // the server is away.
    try {
        catchUpWithOtherPrograms();
    } catch (const Error& e) {
        changesWaiting_ = true;
        noteConnectionTrouble(e.message());
        return;
    }
    // Held back by an edit: nothing was asked of the server.
    if (changesWaiting_)
        return;
    if (!connectionNote_.isEmpty() && StatusPanels[0]->text() == connectionNote_)
        setStatus(0, QString());
    connectionNote_.clear();
    watchChangeSignals();
}

void TMainForm::noteConnectionTrouble(const QString& why) {
    QString text = why;
    if (!text.endsWith(u'.'))
        text += u'.';
    connectionNote_ =
        text + u' ' + lexora::tr("Other users' saves show here again once the server answers.");
    setStatus(0, connectionNote_);
}

void TMainForm::watchChangeSignals() {
    Database& db = store.database();
    if (!changeWatch_ && db.isServer()) {
        // The socket changes whenever an action reconnects (a look-up, a
        // save); the check is a comparison of two numbers, no round trip.
        changeWatch_ = new QTimer(this);
        changeWatch_->setInterval(1000);
        connect(changeWatch_, &QTimer::timeout, this,
                guarded(this, [this] { watchChangeSignals(); }));
        changeWatch_->start();
    }
    const int socket = db.changeSignalSocket();
    if (socket == watchedSocket_ && (!changeNotifier_ || changeNotifier_->isEnabled()))
        return;
    if (changeNotifier_) {
        // It may be the one whose signal is being handled.
        changeNotifier_->setEnabled(false);
        changeNotifier_->deleteLater();
        changeNotifier_ = nullptr;
    }
    const bool reconnected = watchedSocket_ >= 0 || changesWaiting_;
    watchedSocket_ = socket;
    if (socket < 0) {
        // Lost where no signal told why (a statement found it so).
        if (db.isServer() && connectionNote_.isEmpty())
            noteConnectionTrouble(lexora::tr("The connection to the PostgreSQL server %1 was lost")
                                      .arg(db.displayName()));
        changesWaiting_ = changesWaiting_ || db.isServer();
        return;
    }
    changeNotifier_ = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
    connect(changeNotifier_, &QSocketNotifier::activated, this,
            guarded(this, [this] { changeSignalled(); }));
    // What others committed while the connection was away sent no signal.
    if (reconnected) {
        changesWaiting_ = true;
        catchUpInBackground();
    }
}

void TMainForm::changeSignalled() {
    try {
        if (store.database().takeChangeSignals())
            changesWaiting_ = true;
    } catch (const Error& e) {
        // The server went away. The next action the user takes connects
        // again (a connect to a host that does not answer would hold the
        // window for its timeout, so none is tried unasked); until then the
        // window shows what it has, and says why it shows nothing newer.
        changesWaiting_ = true;
        noteConnectionTrouble(e.message());
        watchChangeSignals();
        return;
    }
    watchChangeSignals();
    if (changesWaiting_)
        catchUpInBackground();
}

void TMainForm::FormDestroy() {
    writeSettings();
}

void TMainForm::N3Click() {
    if (!AboutBox && makeAboutBox)
        AboutBox = makeAboutBox();
    if (AboutBox)
        AboutBox->exec();
}

void TMainForm::readSettings() {
    settingsFile_ = std::make_unique<settings::SettingsFile>(userFiles_.settingsFolder);
    const settings::SettingsFile& file = *settingsFile_;
    settings::Values values;
    values.MojamType = MojamType;
    values.FarsiUi = FarsiUi;
    values.font = settings::fontSpecFrom(FontEdit1Font, FontEdit1Color, screenPixelsPerInch());
    const settings::FontSpec layoutSpec = values.font;
    // The lines read before a broken one still count, so the values are
    // taken over however read() ends.
    struct TakeOver {
        TMainForm& form;
        const settings::Values& values;
        const settings::FontSpec& layoutSpec;
        const settings::SettingsFile& file;
        ~TakeOver() {
            form.Memo1->setPlainText(file.loadedText());
            form.MojamType = values.MojamType;
            form.FarsiUi = values.FarsiUi;
            form.Loose = values.loose;
            form.LooseMatching->setChecked(values.loose);
            // An unchanged font keeps its exact pixel height.
            if (!(values.font == layoutSpec)) {
                form.FontEdit1Font = settings::toQFont(values.font);
                form.FontEdit1Color = values.font.color;
            }
        }
    } takeOver{*this, values, layoutSpec, file};
    settingsFile_->read(values);
}

void TMainForm::writeSettings() {
    // A start that never read the file still knows where it lies; the file
    // object itself declines to overwrite a file it never read.
    if (!settingsFile_)
        settingsFile_ = std::make_unique<settings::SettingsFile>(userFiles_.settingsFolder);
    settings::Values values;
    values.MojamType = MojamType;
    values.FarsiUi = FarsiUi;
    values.loose = Loose;
    values.font = settings::fontSpecFrom(FontEdit1Font, FontEdit1Color, screenPixelsPerInch());
    settingsFile_->write(values);
}

} // namespace lexora::app
