// Look-ups beyond the plain filter and search: the history of shown
// entries, loose matching and full-text search in translations.

#include "app/main_form.h"
#include "app/texts.h"

#include "dictionary/entry_list.h"
#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/images.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>

namespace lexora::app {

using platform::guarded;

namespace {

// An entry's place in a list, found by its id, a place it was seen at tried
// first; -1 when the list lacks it.
int positionOfId(const Dataset& d, qint64 id, int seenAt = -1) {
    if (!d.active())
        return -1;
    if (seenAt >= 0 && seenAt < d.displayCount() && d.idAt(seenAt) == id)
        return seenAt;
    for (int i = 0; i < d.displayCount(); ++i)
        if (d.idAt(i) == id)
            return i;
    return -1;
}

void setLanguageTexts(QAction* a, const texts::LanguageAction& t, bool farsi) {
    const QString hint = t.hint.of(farsi).toString();
    const qsizetype bar = hint.indexOf(u'|');
    a->setText(t.caption.of(farsi).toString());
    a->setToolTip(hint.left(bar));
    a->setStatusTip(hint.mid(bar + 1));
}

} // namespace

void TMainForm::buildSearchFeatures() {
    auto make = [this](const char* name, bool forward, const QKeySequence& keys) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setIcon(platform::historyIcon(forward, this));
        a->setShortcut(keys);
        a->setEnabled(false);
        // On the window as well as on the bar, so the keys work with the bar hidden.
        addAction(a);
        return a;
    };
    HistoryBack = make("HistoryBack", false, QKeySequence(Qt::ALT | Qt::Key_Left));
    HistoryForward = make("HistoryForward", true, QKeySequence(Qt::ALT | Qt::Key_Right));

    // The two buttons sit beside the record buttons, before their separator.
    QAction* before = nullptr;
    for (QAction* a : ToolBar2->actions())
        if (a->objectName() == QLatin1String("ToolButton7"))
            before = a;
    ToolBar2->insertSeparator(before)->setObjectName(QStringLiteral("HistorySeparator"));
    for (auto [action, name] : {std::pair{HistoryBack, "ToolButtonBack"},
                                std::pair{HistoryForward, "ToolButtonForward"}}) {
        ToolBar2->insertAction(before, action);
        if (QWidget* b = ToolBar2->widgetForAction(action)) {
            b->setObjectName(QLatin1String(name));
            b->setFixedWidth(scaled(26));
        }
    }
    // Loose matching: a check item of the settings menu, before the language submenu.
    LooseMatching = new QAction(this);
    LooseMatching->setObjectName(QStringLiteral("LooseMatching"));
    LooseMatching->setCheckable(true);
    Help1->insertAction(N4->menuAction(), LooseMatching);

    // Full-text search: in the word menu, before its separator. Ctrl+F is
    // the Persian-Arabic dictionary; Ctrl+Shift+F is no other key's.
    FullTextSearch = new QAction(this);
    FullTextSearch->setObjectName(QStringLiteral("FullTextSearch"));
    FullTextSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    addAction(FullTextSearch);
    QAction* separator = nullptr;
    for (QAction* a : File1->actions())
        if (a->objectName() == QLatin1String("N1"))
            separator = a;
    File1->insertAction(separator, FullTextSearch);
    // A word as met in text (Ctrl+K: no other key's), after it.
    LookUpWord = new QAction(this);
    LookUpWord->setObjectName(QStringLiteral("LookUpWord"));
    LookUpWord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    addAction(LookUpWord);
    File1->insertAction(separator, LookUpWord);
    fullTextResults_ = std::make_unique<FullTextResults>();
    fullTextResults_->onAfterPost = [this](Dataset& list) { noteFilteredSave(list); };
    fullTextSource_ = std::make_unique<DataSource>(*fullTextResults_);
    applySearchTexts();

    connect(LooseMatching, &QAction::triggered, this,
            guarded(this, [this] { LooseMatchingExecute(); }));
    connect(FullTextSearch, &QAction::triggered, this,
            guarded(this, [this] { FullTextSearchExecute(); }));
    connect(LookUpWord, &QAction::triggered, this, guarded(this, [this] { LookUpWordExecute(); }));
    connect(DBMemo2, &QPlainTextEdit::textChanged, this, [this] { highlightFullTextHits(); });
    connect(HistoryBack, &QAction::triggered, this,
            guarded(this, [this] { HistoryBackExecute(); }));
    connect(HistoryForward, &QAction::triggered, this,
            guarded(this, [this] { HistoryForwardExecute(); }));
    connect(DBGrid1->datasetModel(), &platform::DatasetModel::currentRowChanged, this, [this] {
        recordShownEntry();
        highlightFullTextHits();
    });
}

void TMainForm::applySearchTexts() {
    setLanguageTexts(HistoryBack, texts::kHistoryBack, FarsiUi);
    setLanguageTexts(HistoryForward, texts::kHistoryForward, FarsiUi);
    setLanguageTexts(LooseMatching, texts::kLooseMatching, FarsiUi);
    setLanguageTexts(FullTextSearch, texts::kFullTextSearch, FarsiUi);
    setLanguageTexts(LookUpWord, texts::kLookUpWord, FarsiUi);
    // Screen readers name the buttons by their action's caption and describe
    // them by its long hint.
    for (QAction* a : {HistoryBack, HistoryForward})
        if (QWidget* b = ToolBar2->widgetForAction(a)) {
            b->setAccessibleName(a->text());
            b->setAccessibleDescription(a->statusTip());
        }
}

void TMainForm::LooseMatchingExecute() {
    Loose = LooseMatching->isChecked();
    // An applied filter is run again the new way; the search box moves only
    // when typed into.
    if (DBGrid1->dataSource() == &store.DataSource4)
        Edit2Change();
}

void TMainForm::FullTextSearchExecute() {
    const std::optional<QString> text = platform::Dialogs::text(
        this, texts::kFullTextPrompt.of(FarsiUi).toString(), fullTextQuery_);
    if (text)
        showFullTextResults(*text);
}

bool TMainForm::buildFullTextIndex(const QString& table) {
    // A save paused in its synchronisation holds the write transaction the
    // build would need; the reader is told to finish it first.
    if (store.ADOConnection1.inTransaction())
        throw Error(texts::kIndexDuringSave.of(FarsiUi).toString());
    QProgressDialog progress(texts::kBuildingIndex.of(FarsiUi).toString(),
                             texts::kCancelBuilding.of(FarsiUi).toString(), 0, 1000, this);
    progress.setObjectName(QStringLiteral("FullTextProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    const bool built = fullText_->build(table, Loose, [&progress](qint64 done, qint64 total) {
        if (total > 0)
            progress.setValue(int(done * 1000 / total));
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    return built;
}

void TMainForm::showFullTextResults(const QString& text) {
    if (!FullTextIndex::longEnough(text))
        throw Error(texts::kFullTextTooShort.of(FarsiUi).toString());
    // The index answers with ids as the file has them now; the rows shown
    // for them come from memory, which must hold the same rows.
    catchUpWithOtherPrograms();
    const TableDataset* table = &store.table(MojamType);
    if (!fullText_)
        fullText_ = FullTextIndex::open(store.ADOConnection1);
    // Built whenever it must be (never built, too far behind, found
    // damaged); a cancelled build changes nothing: the list stays as it was.
    const std::optional<std::vector<qint64>> ids = fullText_->searchIds(
        table->table(), text, Loose, [this, table] { return buildFullTextIndex(table->table()); });
    if (!ids)
        return;
    fullTextQuery_ = text;
    fullTextResults_->show(store.tables().table(table->table()), *ids);
    DBGrid1->setDataSource(fullTextSource_.get());
    DBGrid1->raise();
    bindFollowers();
    setStatus(2, fullTextStatus());
    writeCount();
    highlightFullTextHits();
}

QString TMainForm::fullTextStatus() const {
    return texts::kFullTextLabel.of(FarsiUi).toString() + fullTextQuery_;
}

void TMainForm::highlightFullTextHits() {
    // Every place the text occurs, found in the folded memo text and marked
    // in the text as shown; the memo scrolls to the first.
    QList<QTextEdit::ExtraSelection> marks;
    if (DBGrid1->dataSource() && DBGrid1->dataSource() == fullTextSource_.get() &&
        FullTextIndex::longEnough(fullTextQuery_)) {
        const QString shownText = DBMemo2->toPlainText();
        std::vector<qsizetype> from;
        const QString folded = foldForSearch(shownText, Loose, &from);
        const QString wanted = foldForSearch(trimControls(fullTextQuery_), Loose);
        QTextCharFormat format;
        format.setBackground(QColor(255, 230, 120));
        for (qsizetype at = folded.indexOf(wanted); at >= 0 && !wanted.isEmpty();
             at = folded.indexOf(wanted, at + wanted.size())) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(DBMemo2->document());
            mark.cursor.setPosition(int(from[size_t(at)]));
            mark.cursor.setPosition(int(from[size_t(at + wanted.size() - 1)] + 1),
                                    QTextCursor::KeepAnchor);
            mark.format = format;
            marks.append(mark);
        }
        if (!marks.isEmpty()) {
            QTextCursor first = marks.first().cursor;
            first.clearSelection();
            DBMemo2->setTextCursor(first);
            DBMemo2->ensureCursorVisible();
        }
    }
    DBMemo2->setExtraSelections(marks);
}

void TMainForm::hintLooseMatches() {
    // A filter that finds nothing says how many entries loose matching
    // would find, so the reader knows the option is there.
    int n = 0;
    if (!Loose && store.ADOQuery1.rowCount() == 0)
        n = entry_list::looseMatchCount(store.tables(), MojamType, Edit2->text());
    const QString hint = n > 0 ? texts::kLooseWouldFind.of(FarsiUi).toString().arg(n) : QString();
    // The hint of an earlier filter goes; a pointer's hint written since stays.
    if (!hint.isEmpty())
        setStatus(0, hint);
    else if (!looseHint_.isEmpty() && StatusPanels[0]->text() == looseHint_)
        setStatus(0, QString());
    looseHint_ = hint;
}

void TMainForm::recordShownEntry() {
    if (!goingThroughHistory_) {
        const Dataset* d = shownDataset();
        const std::optional<DictionaryKind> kind =
            d ? kindOfTable(d->tableName()) : std::optional<DictionaryKind>();
        if (kind && d->active() && d->currentPos() >= 0) {
            // A row being inserted has no id yet and is no entry to return to.
            const qint64 id = d->idAt(d->currentPos());
            if (id > 0)
                history_.visit({int(*kind), id});
        }
    }
    HistoryBack->setEnabled(history_.canGoBack());
    HistoryForward->setEnabled(history_.canGoForward());
}

void TMainForm::HistoryBackExecute() {
    goToHistoryEntry(history_.back([this](const EntryHistory::Entry& e) {
        return positionOfId(store.table(DictionaryKind(e.kind)), e.id) >= 0;
    }));
}

void TMainForm::HistoryForwardExecute() {
    goToHistoryEntry(history_.forward([this](const EntryHistory::Entry& e) {
        return positionOfId(store.table(DictionaryKind(e.kind)), e.id) >= 0;
    }));
}

void TMainForm::goToHistoryEntry(const std::optional<EntryHistory::Entry>& entry) {
    if (!entry)
        return;
    struct Going {
        bool& flag;
        explicit Going(bool& f) : flag(f) { flag = true; }
        ~Going() { flag = false; }
    } going(goingThroughHistory_);
    // Another dictionary's entry: switch as its radio button would.
    if (DictionaryKind(entry->kind) != MojamType)
        executeDictionaryAction(controlsOf(DictionaryKind(entry->kind)));
    landOnEntry(entry->id);
    HistoryBack->setEnabled(history_.canGoBack());
    HistoryForward->setEnabled(history_.canGoForward());
}

void TMainForm::landOnEntry(qint64 id, int seenAt) {
    Dataset* d = shownDataset();
    if (!d || positionOfId(*d, id, seenAt) < 0) {
        // The filtered list or the full-text hits lack the entry: show the
        // whole dictionary.
        NamayeshKolClick();
        d = shownDataset();
    }
    const int pos = d ? positionOfId(*d, id, seenAt) : -1;
    if (pos >= 0)
        d->moveTo(pos);
}

} // namespace lexora::app
