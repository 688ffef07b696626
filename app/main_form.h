#pragma once

#include "app/entry_history.h"
#include "dictionary/program_paths.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/fulltext_index.h"
#include "dictionary/store/fulltext_results.h"
#include "dictionary/word_lookup.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <span>

class QAction;
class QDialog;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSocketNotifier;
class QTimer;
class QToolBar;
class QWidget;

namespace lexora::settings {
class SettingsFile;
} // namespace lexora::settings

namespace lexora::platform {
class DBGrid;
class DBMemo;
class DBNavigator;
class DBText;
} // namespace lexora::platform

namespace lexora::app {

struct ImportChoice;
class SplitterHandle;
class TableReader;
class TMainForm;

// The window's side of a dictionary kind: its tool bar radio button, its
// action, and the action's execute handler.
struct KindControls {
    DictionaryKind kind;
    QRadioButton* TMainForm::*radioButton;
    QAction* TMainForm::*action;
    void (TMainForm::*handler)();
};

// The main window. All state of a run lives here; handlers keep the names
// users and the other modules know them by, and each is a few lines over the
// dictionary core and the platform controls.
//
// The implementation is split by concern: main_form_layout.cpp (controls),
// main_form_commands.cpp (menus, actions, shortcuts), main_form_entry_list.cpp
// (list, filter, search), main_form_language.cpp, main_form_switching.cpp
// (dictionaries) and main_form_lifecycle.cpp (start and stop).
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // appPath: the program folder, ending with "/" (data/Lexora.mdb and the
    // settings file are found there). exePath: the program file whose version
    // resource names the version. Builds the window and runs FormCreate;
    // its errors are shown, not thrown.
    TMainForm(const QString& appPath, const QString& exePath, QWidget* parent = nullptr);
    // The same, with the user's settings file and database where `files`
    // says (the XDG folders of an installed program); the program folder
    // still holds the help page and the shipped database.
    // With `firstRows`, the first dictionary is shown from that many of its
    // first rows and read whole after the window's first paint.
    TMainForm(const QString& appPath, const QString& exePath, const UserFiles& files,
              QWidget* parent = nullptr, uint32_t firstRows = 0);
    // The rows a start reads before its first paint: at the window's first
    // size a dozen show, and each costs a page read of its own, so a few
    // times that, not more.
    static constexpr uint32_t kFirstPageRows = 32;
    ~TMainForm() override;

    // ---- State of the run ------------------------------------------------
    lexora::DictionaryStore store;
    lexora::ReverseSync sync;
    DictionaryKind MojamType = DictionaryKind::fa2ar;
    bool FarsiUi = false;
    QString AppPath;
    QString VersionSuffix;
    // The font dialog's font: the list and translation font, kept between runs.
    QFont FontEdit1Font;
    quint32 FontEdit1Color = 0;
    // The update page's address: a setting, with the maker's page as default.
    QString UpdatePageUrl;
    // The About box. The program makes it when it is first asked for
    // (makeAboutBox), not at the start: its picture and texts are work and
    // memory the first paint does not need.
    QDialog* AboutBox = nullptr;
    std::function<QDialog*()> makeAboutBox;

    // ---- Handlers ----------------------------------------------------------
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void FormKeyPress(QChar key);

    // The show-all button: the whole dictionary in the list again, from its first entry.
    void NamayeshKolClick();
    void Edit2Change();
    void Edit3Change();
    void Edit2Enter();
    void Edit3Enter();
    // The key press handler of both boxes: substitutes typed letters. True
    // when it has put the text in itself.
    bool Edit3KeyPress(QLineEdit* box, QEvent* e);

    void Splitter1Moved();

    // Edit mode on or off, as N12's check mark now says (Ctrl+E).
    void N12Click();
    void FileSaveAs1Accept(const QString& dialogFileName);
    void FontEdit1Accept();
    // Opens the help page data/Help.htm with the desktop's viewer.
    void N5Click();
    // Opens the update page in the browser.
    void N13Click();
    // Shows the About box.
    void N3Click();
    // Shows or hides the tool bar together with the navigator bar.
    void viewToolbarExecute();
    // Shows or hides the filter and search bars.
    void WindowTileItemClick();
    // Shows or hides the status bar.
    void WindowArrangeItemClick();

    // Switches the interface to Arabic.
    void N9Click();
    // Switches the interface to Persian.
    void N10Click();
    void ShowMsgs();

    void chng_MojamType(DictionaryKind kind);
    void ArabiFarsiExecute();
    void FarsiArabiExecute();
    void LisanArabExecute();
    void alSihahExecute();

    // ---- Controls (named as the layout names them) --------------------------
    QToolBar* ToolBar2 = nullptr;
    QFrame* Panel9 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QFrame* Panel10 = nullptr;
    platform::DBNavigator* DBNavigator1 = nullptr;
    QFrame* StatusBar = nullptr;
    QLabel* StatusPanels[4] = {};
    QFrame* Panel1 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* NamayeshKol = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    platform::DBGrid* DBGrid1 = nullptr;
    SplitterHandle* Splitter1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    platform::DBText* DBText1 = nullptr;
    QFrame* Panel8 = nullptr;
    platform::DBMemo* DBMemo2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // ---- Menus and actions ---------------------------------------------------
    QAction* EditCopy1 = nullptr;
    QAction* FileExit1 = nullptr;
    QAction* DataSetNext1 = nullptr;
    QAction* DataSetPrior1 = nullptr;
    QAction* HelpContents1 = nullptr;
    QAction* FileSaveAs1 = nullptr;
    QAction* FontEdit1 = nullptr;
    QAction* viewToolbar = nullptr;
    QAction* ArabiFarsi = nullptr;
    QAction* FarsiArabi = nullptr;
    QAction* LisanArab = nullptr;
    QAction* alSihah = nullptr;

    QMenu* File1 = nullptr;
    QMenu* Window1 = nullptr;
    QMenu* Help1 = nullptr;
    QMenu* N4 = nullptr;
    QMenu* N6 = nullptr;
    QMenu* N2 = nullptr;
    QAction* FileNewItem = nullptr;
    QAction* FileOpenItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QAction* FileExitItem = nullptr;
    QAction* WindowCascadeItem = nullptr;
    QAction* WindowTileItem = nullptr;
    QAction* WindowArrangeItem = nullptr;
    QAction* HelpAboutItem = nullptr;
    QAction* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* N9 = nullptr;
    QAction* N10 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QAction* N15 = nullptr;
    QAction* N16 = nullptr;
    QAction* N5 = nullptr;
    QAction* N13 = nullptr;
    QAction* N3 = nullptr;

    // The integer tags two controls carry: the switch's re-entry guard and
    // the list panel's saved width.
    int RadioButton1Tag = 0;
    int Panel1Tag = 0;

    // Sizes are given at 120 pixels per inch; this scales one to the screen.
    int scaled(int size) const;
    // The list panel's width (set by the splitter and the dictionary switch).
    void setPanel1Width(int width);
    // The name the save dialog offered last, without the appended ".txt".
    QString lastSaveName() const { return lastSaveName_; }
    // Whether FormActivate has run (the window is "showing").
    bool showing() const { return activated_; }
    // Told once the list has first been painted, and once every dictionary
    // has been opened after it (for measuring a start from outside).
    std::function<void()> onFirstPaint;
    std::function<void()> onAllOpen;

    // Enabled and checked states of the actions and the items that mirror them.
    void updateActions();

    // ---- History, loose matching, full-text search (main_form_search.cpp) ----
    QAction* HistoryBack = nullptr;
    QAction* HistoryForward = nullptr;
    void HistoryBackExecute();
    void HistoryForwardExecute();
    // Loose matching: the filter and the search ignore marks and unite the
    // hamza forms (kept in the settings file). Its item is in the settings menu.
    bool Loose = false;
    QAction* LooseMatching = nullptr;
    void LooseMatchingExecute();
    // Full-text search in the current dictionary's translations (Ctrl+Shift+F).
    QAction* FullTextSearch = nullptr;
    void FullTextSearchExecute();
    // Shows what a full-text search for the text finds; the index is built
    // first (with a progress dialog) when it is missing or stale.
    void showFullTextResults(const QString& text);
    lexora::DataSource* fullTextSource() const { return fullTextSource_.get(); }
    const EntryHistory& history() const { return history_; }

    // ---- A word as met in text (main_form_lookup.cpp) ----
    // Looks up the memo's selected text, or else the search box's, in the
    // shown dictionary: its exact and loose keys, its dictionary forms, in
    // Lisan and Sihah its roots, else its nearest spellings (Ctrl+K, the word
    // menu). Lands on the best entry; with more, a small list offers them.
    QAction* LookUpWord = nullptr;
    void LookUpWordExecute();
    // The same for a given word.
    void lookUpWord(const QString& word);
    // A word another program handed over (lexora --lookup): the window comes
    // to the front and looks it up.
    void lookUpHandedWord(const QString& word);
    // What the last look-up found, best first.
    const std::vector<lexora::LookupHit>& lookupHits() const { return lookupHits_; }
    // The ranked list of the other candidates (null until the first look-up).
    QListWidget* lookupList() const { return lookupList_; }

    // ---- Importing a dictionary file (main_form_import.cpp) ----
    // The word menu's import command, and a file dropped on the window: the
    // import dialog, then the import into the open file with a progress
    // dialog, all or nothing, the list taking in what it wrote.
    QAction* ImportDictionary = nullptr;
    void ImportDictionaryExecute();
    // The dialog with `file` already in it (a dropped file).
    void importFile(const QString& file);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildSearchFeatures();
    void applySearchTexts();
    void recordShownEntry();
    void hintLooseMatches();
    void highlightFullTextHits();
    bool buildFullTextIndex(const QString& table);
    QString fullTextStatus() const;
    // Moves the shown list to an entry by its id (a place it was seen at
    // tried first), showing the whole dictionary when the list lacks it.
    void landOnEntry(qint64 id, int seenAt = -1);
    void goToHistoryEntry(const std::optional<EntryHistory::Entry>& entry);
    void buildLayout();
    void buildActions();
    void buildMenus();
    void connectHandlers();
    void applyEditModeSettings(bool editing);
    void setStatus(int panel, const QString& text);
    void writeCount();
    // Panel 0 after a save through a filtered list of a bilingual
    // dictionary: the opposite dictionary was not written.
    void noteFilteredSave(const Dataset& list);
    lexora::Dataset* shownDataset() const;
    void bindFollowers();
    // One row per kind, in the tool bar's order from the right.
    static std::span<const KindControls> kindControls();
    static const KindControls& controlsOf(DictionaryKind kind);
    void markDictionary(DictionaryKind kind);
    void narrowListPanel();
    void restoreListPanel();
    void executeDictionaryAction(const KindControls& k);
    void saveEntry();
    void chooseFont();
    void copySelection();
    // Puts the focus into the headword cell of the row just inserted.
    void editNewHeadword();
    bool handleKeyPreview(QObject* watched, QEvent* e);
    void relayout();
    void convertAccessDatabase(const QString& database);
    // Opens the dictionaries the start left closed, one per turn of the
    // event loop so that typing and clicks are answered in between.
    void openRemainingTables();
    // Puts the whole dictionary in place of the first rows the start
    // painted: `rows` as the reader read them, or read here when null.
    void completePartialTable(DictionaryKind kind, std::unique_ptr<RowStore> rows);
    // Takes in what other programs committed since the tables were last
    // brought up to date, keeping the current rows; nothing while an entry
    // is being edited, whose save checks for itself.
    void catchUpWithOtherPrograms();
    bool savePendingEdits();
    // ---- Other users' saves on a server (main_form_lifecycle.cpp) ----
    // Whether an entry is being edited or inserted in any list.
    bool editingAnEntry() const;
    // Watches the connection's change signal (Database::changeSignalSocket)
    // with a notifier for its socket, made again when the socket changes;
    // after a reconnect, what was committed meanwhile is taken in.
    void watchChangeSignals();
    // The socket is readable: another user may have saved, or the server
    // went away.
    void changeSignalled();
    // A catch-up nobody asked for (a server's signal, the window's
    // activation). On a server a failure is noted in the status bar, not in
    // a box that would come back with every activation while the server is
    // away.
    void catchUpInBackground();
    // Panel 0 says why other users' saves do not show.
    void noteConnectionTrouble(const QString& why);
    QSocketNotifier* changeNotifier_ = nullptr;
    int watchedSocket_ = -1;
    // Other programs' commits that wait for the edit or the save to end.
    bool changesWaiting_ = false;
    // Looks for a socket changed by a reconnect that any action may make,
    // and tries a catch-up held back by a running save.
    QTimer* changeWatch_ = nullptr;
    QString connectionNote_; // what catchUpInBackground last wrote into panel 0
    void readSettings();
    void writeSettings();

    // main_form_desktop.cpp: what the desktop expects of a window beyond its
    // layout. Accessible names in the interface language, Qt's own dialogs
    // in it too, text colours that stay readable under a dark palette, and
    // the once-per-run note on a read-only dictionary.
    void applyDesktopLanguage();
    void setBoxBackground(QLineEdit* box, const QColor& background);
    void noteReadOnlyDictionary();
    // Refuses edit mode on a read-only dictionary: unchecks N12 and raises.
    void refuseEditOnReadOnly();
    bool showMenuHintOfDisabledItem(QObject* watched, QEvent* e);
    // The status tip to show for `tip`: a menu clearing the tip while the
    // pointer rests on one of its disabled items keeps that item's hint.
    QString keepMenuHint(const QString& tip) const;
    QPointer<QMenu> disabledItemMenu_;
    QString disabledItemHint_;
    bool readOnlyNoted_ = false;

    QString pendingAppPath_;
    QString exePath_;
    // Where the settings file and the database are; beside the program
    // unless the start was given other places.
    UserFiles userFiles_;
    uint32_t firstRows_ = 0;
    QString lastSaveName_;
    bool activated_ = false;
    bool firstPaintSeen_ = false;
    // Reads the dictionaries left closed at start, after the first paint.
    std::unique_ptr<TableReader> tableReader_;
    size_t tablesToCome_ = 0;
    bool settingMarks_ = false; // radio buttons are being set from code
    double scale_ = 1.0;
    QActionGroup* languageGroup_ = nullptr;
    QActionGroup* dictionaryItems_ = nullptr;
    struct Mirror {
        QAction* item;
        QAction* action;
    };
    QList<Mirror> mirrors_;
    QMetaObject::Connection selectionWatch_;
    // The settings file as read at start; it knows whether an existing file
    // was read, which decides whether the stop may write over it.
    std::unique_ptr<settings::SettingsFile> settingsFile_;
    EntryHistory history_;
    bool goingThroughHistory_ = false;
    QString looseHint_; // what hintLooseMatches last wrote into panel 0
    std::unique_ptr<lexora::FullTextIndex> fullText_;
    std::unique_ptr<lexora::FullTextResults> fullTextResults_;
    std::unique_ptr<lexora::DataSource> fullTextSource_;
    QString fullTextQuery_;
    // Hunspell's dictionary, loaded at the first look-up that needs it.
    std::unique_ptr<lexora::HunspellStems> stems_;
    std::vector<lexora::LookupHit> lookupHits_;
    QHash<qint64, int> lookupPositions_; // where the last look-up saw its entries
    QListWidget* lookupList_ = nullptr;
    QString lookupHint_; // what hintLookUp last wrote into panel 0
    std::vector<lexora::LookupHit> lookUpInShownDictionary(const QString& word, bool thorough);

    void showLookupList();

    void buildImport();
    void applyImportTexts();
    void updateImportAction();
    bool handleFileDrop(QObject* watched, QEvent* e);
    void runImport(const ImportChoice& choice);
    bool leaveEditsForImport();
    void showImported(const ImportChoice& choice);
    void rereadTable(DictionaryKind kind);
    bool importing_ = false;
    // After the search box found no headword beginning with its text: panel 0
    // names what the look-up would land on.
    void hintLookUp(bool searchFound);
};

// Registers the stand-in for the layout's "Tahoma" whose metrics fit the
// window's fixed-width captions (labels, radio buttons, the show-all
// button) in both languages at the screen's resolution. Call once the
// application object exists, before the window is built. With a cacheFile,
// the choice is remembered there for the starts that follow.
QString installTahomaSubstitute(const QString& cacheFile = {});

// Gives a plain widget (a frame, a bar of our own) the role a screen reader
// announces it by; call before anything asks for its accessible interface.
void setAccessibleRole(QWidget* widget, int role);

// The program-wide reference to the main window, set before FormCreate runs.
extern TMainForm* MainForm;

} // namespace lexora::app
