// Importing a dictionary file from the window: the command, a dropped file,
// the import itself and what the list shows afterwards.

#include "app/import_dialog.h"
#include "app/import_texts.h"
#include "app/main_form.h"

#include "dictionary/import/entry_source.h"
#include "dictionary/lexora_error.h"
#include "platform/data_controls.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

namespace lexora::app {

using platform::Dialogs;
using platform::guarded;

namespace {

QString titleOf(DictionaryKind kind, bool farsi) {
    for (const texts::KindTexts& k : texts::kKindTexts)
        if (k.kind == kind)
            return k.title.of(farsi).toString();
    return tableName(kind);
}

// The first local file a drag carries; empty when it carries none.
QString draggedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

void TMainForm::buildImport() {
    ImportDictionary = new QAction(this);
    ImportDictionary->setObjectName(QStringLiteral("ImportDictionary"));
    // In the word menu before its separator, after the look-up commands.
    QAction* separator = nullptr;
    for (QAction* a : File1->actions())
        if (a->objectName() == QLatin1String("N1"))
            separator = a;
    File1->insertAction(separator, ImportDictionary);
    // A file dragged anywhere over the window is offered to the import.
    setAcceptDrops(true);
    connect(ImportDictionary, &QAction::triggered, this,
            guarded(this, [this] { ImportDictionaryExecute(); }));
    applyImportTexts();
    updateImportAction();
}

void TMainForm::applyImportTexts() {
    if (!ImportDictionary)
        return;
    const QString hint = texts::kImportDictionary.hint.of(FarsiUi).toString();
    const qsizetype bar = hint.indexOf(u'|');
    ImportDictionary->setText(texts::kImportDictionary.caption.of(FarsiUi).toString());
    ImportDictionary->setToolTip(hint.left(bar));
    ImportDictionary->setStatusTip(hint.mid(bar + 1));
}

void TMainForm::updateImportAction() {
    if (!ImportDictionary)
        return;
    const Database& db = store.ADOConnection1;
    ImportDictionary->setEnabled(db.isOpen() && !db.isReadOnly() && !importing_);
}

void TMainForm::ImportDictionaryExecute() {
    importFile(QString());
}

void TMainForm::importFile(const QString& file) {
    const Database& db = store.ADOConnection1;
    if (db.isOpen() && db.isReadOnly())
        throw Error(texts::kImportReadOnly.of(FarsiUi).toString().arg(db.displayName()));
    if (!ImportDictionary->isEnabled())
        return;
    ImportDialog dialog(FarsiUi, MojamType, this);
    if (!file.isEmpty())
        dialog.setFile(file);
    if (dialog.exec() != QDialog::Accepted)
        return;
    runImport(dialog.choice());
}

bool TMainForm::handleFileDrop(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    // The boxes keep taking dropped text; only a file is the import's.
    auto* drop = static_cast<QDropEvent*>(e);
    const QString file = draggedFile(drop->mimeData());
    if (file.isEmpty() || !ImportDictionary || !ImportDictionary->isEnabled())
        return false;
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // The dialog opens once the drag has ended: a modal loop inside the
        // drop would hold the dragging program until the dialog closes.
        QTimer::singleShot(0, this, guarded(this, [this, file] { importFile(file); }));
    }
    return true;
}

bool TMainForm::leaveEditsForImport() {
    // An import is another program's commit as far as the lists are
    // concerned, and those are taken in only while nothing is being edited:
    // a changed entry is saved first, on the user's word, an unchanged
    // edit dropped as a move would drop it.
    Dataset* const shown = shownDataset();
    Dataset* const all[] = {
        shown,           &store.ADOTable2, &store.ADOTable3, &store.ADOTable5, &store.ADOTable6,
        &store.ADOQuery1};
    bool changed = false;
    for (Dataset* d : all)
        changed =
            changed || (d && d->active() && d->state() != Dataset::State::Browse && d->modified());
    if (changed && Dialogs::question(this, texts::kImportSaveEditFirst.of(FarsiUi).toString(),
                                     QMessageBox::Save | QMessageBox::Cancel,
                                     QMessageBox::Save) != QMessageBox::Save)
        return false;
    for (Dataset* d : all) {
        if (!d || !d->active() || d->state() == Dataset::State::Browse)
            continue;
        if (d->modified())
            d->post();
        else
            d->cancel();
    }
    return true;
}

void TMainForm::runImport(const ImportChoice& choice) {
    const bool fa = FarsiUi;
    Database& db = store.ADOConnection1;
    // A save paused in its synchronisation holds the write lock the import
    // would wait for.
    if (db.writing() || db.inTransaction())
        throw Error(texts::kImportDuringSave.of(fa).toString());
    const QString title = titleOf(choice.kind, fa);
    const QString shownFile = QDir::toNativeSeparators(choice.file);
    if (choice.way == ImportChoice::Way::Replace &&
        Dialogs::question(this,
                          texts::kImportReplaceQuestion.of(fa).toString().arg(title, shownFile),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!leaveEditsForImport())
        return;
    // The dictionaries the import writes are open before it, so that taking
    // in its commit brings them up to date; one read later would be a copy
    // from before it or after it, whichever the reader's thread met.
    std::vector<DictionaryKind> written{choice.kind};
    if (choice.sync)
        written.push_back(kindInfo(choice.kind).opposite);
    for (DictionaryKind k : written) {
        store.ensureOpen(k);
        if (store.isPartial(k))
            completePartialTable(k, nullptr);
    }

    importing_ = true;
    updateImportAction();
    struct Done {
        TMainForm& form;
        ~Done() {
            form.importing_ = false;
            form.updateImportAction();
        }
    } done{*this};

    // Modal and shown from the start: the window takes no input while the
    // import pumps events, and Cancel is there at once.
    QProgressDialog progress(
        texts::kImportProgress.of(fa).toString().arg(QFileInfo(choice.file).fileName(), title),
        texts::kImportCancel.of(fa).toString(), 0, 1000, this);
    progress.setObjectName(QStringLiteral("ImportProgress"));
    progress.setWindowTitle(texts::kImportTitle.of(fa).toString());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    bool cancelled = false;
    import::ImportSummary summary;
    try {
        const std::unique_ptr<import::EntrySource> source = import::openSource(
            choice.format, choice.file, {.header = choice.header, .force = choice.force});
        summary = import::importFrom(
            db.path(), tableName(choice.kind), *source, choice.options(),
            [&](const import::Progress& p) {
                if (p.total > 0) {
                    progress.setMaximum(1000);
                    progress.setValue(int(qMin<qint64>(p.done, p.total) * 1000 / p.total));
                } else if (progress.maximum() != 0) {
                    progress.setRange(0, 0); // a bar that only says it is busy
                }
                QCoreApplication::processEvents();
                cancelled = progress.wasCanceled();
                return !cancelled;
            });
    } catch (const Error& e) {
        progress.reset();
        // A cancel that came too late to stop the commit is no cancel: only
        // an import the callback stopped is reported as cancelled.
        if (cancelled) {
            setStatus(0, texts::kImportCancelled.of(fa).toString());
            Dialogs::information(this, texts::kImportCancelled.of(fa).toString());
            return;
        }
        // The import is all or nothing: its error is told as of a write
        // rolled back.
        throw Error(texts::kImportFailed.of(fa).toString().arg(shownFile, e.messageIfRolledBack()),
                    e.engineCode());
    }
    progress.reset();
    showImported(choice);

    QString text = texts::kImportDone.of(fa).toString().arg(title).arg(summary.added);
    if (choice.way == ImportChoice::Way::Merge || summary.merged > 0)
        text += u'\n' + texts::kImportMerged.of(fa).toString().arg(summary.merged);
    if (summary.latinHeadwords > 0)
        text += u'\n' + texts::kImportLatin.of(fa).toString().arg(summary.latinHeadwords);
    for (const auto& [what, count] : summary.skipped)
        if (count > 0)
            text += u'\n' + texts::kImportSkipped.of(fa).toString().arg(what).arg(count);
    setStatus(0, texts::kImportStatus.of(fa).toString().arg(summary.added).arg(summary.merged));
    Dialogs::information(this, text);
}

void TMainForm::rereadTable(DictionaryKind kind) {
    // A replaced dictionary taken in row by row would re-key each row whose
    // id the file gave again, a move in every list per row: read afresh, it
    // is the same list at a small part of the cost. Nothing may keep rows of
    // the table that goes.
    const QString name = tableName(kind);
    TableDataset& table = store.table(kind);
    if (!table.active())
        return;
    if (fullTextResults_ && fullTextResults_->tableName() == name)
        fullTextResults_->close();
    if (store.ADOQuery1.tableName() == name)
        store.ADOQuery1.close();
    table.close();
    store.tables().releaseTable(name);
    table.open();
}

void TMainForm::showImported(const ImportChoice& choice) {
    const bool replaced = choice.way == ImportChoice::Way::Replace;
    const bool replacedShown = replaced && choice.kind == MojamType;
    const bool wroteShown =
        choice.kind == MojamType || (choice.sync && kindInfo(choice.kind).opposite == MojamType);
    const bool filtered = DBGrid1->dataSource() == &store.DataSource4;
    const Dataset* shown = shownDataset();
    const qint64 id =
        wroteShown && !replacedShown && shown && shown->active() && shown->currentPos() >= 0
            ? shown->idAt(shown->currentPos())
            : -1;
    if (replaced)
        rereadTable(choice.kind);
    if (replacedShown) {
        // The list starts again from the first row, filtered as it was.
        if (filtered)
            Edit2Change();
        else if (DBGrid1->dataSource() != &store.dataSource(MojamType))
            NamayeshKolClick(); // full-text hits of entries that are gone
    }
    // The import's commit is taken in as any other program's: rows added,
    // changed and removed, each list keeping its current row.
    catchUpWithOtherPrograms();
    if (filtered && wroteShown && !replacedShown) {
        // The filter holds the rows that matched when it ran: run again, it
        // holds the new ones too.
        Edit2Change();
        if (id >= 0)
            landOnEntry(id);
    }
    writeCount();
}

} // namespace lexora::app
