#include "dictionary/store/dataset.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/loose_keys.h"
#include "dictionary/store/row_store.h"
#include "dictionary/store/table_set.h"
#include "dictionary/text_integrity.h"
#include "dictionary/translate.h"

#include <algorithm>
#include <utility>

namespace lexora {

// ---- Dataset ----------------------------------------------------------------

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() {
    if (store_)
        store_->removeListener(this);
}

void Dataset::attach(RowStore& store, std::vector<uint32_t> sortedRows, bool acceptsForeignRows) {
    emit aboutToReset();
    if (store_ && store_ != &store)
        store_->removeListener(this);
    if (store_ != &store)
        store.addListener(this);
    store_ = &store;
    rows_.bind(&store, Column::Zvag);
    rows_.assignSorted(std::move(sortedRows));
    acceptsForeignRows_ = acceptsForeignRows;
    state_ = State::Browse;
    pendingPos_ = -1;
    pendingRow_ = UINT32_MAX;
    editRow_ = UINT32_MAX;
    modified_ = false;
    cur_ = rows_.size() > 0 ? 0 : -1;
    emit resetDone();
    emit stateChanged();
    emit currentChanged(cur_);
}

void Dataset::detach() {
    if (state_ == State::Inactive)
        return;
    emit aboutToReset();
    // A pending edit or insert is dropped, never posted.
    if (pendingRow_ != UINT32_MAX && store_)
        store_->dropPendingRow(pendingRow_);
    if (store_)
        store_->removeListener(this);
    store_ = nullptr;
    rows_.bind(nullptr, Column::Zvag);
    state_ = State::Inactive;
    pendingPos_ = -1;
    pendingRow_ = UINT32_MAX;
    editRow_ = UINT32_MAX;
    modified_ = false;
    cur_ = -1;
    emit resetDone();
    emit stateChanged();
    emit currentChanged(cur_);
}

void Dataset::checkActive() const {
    if (state_ == State::Inactive)
        throw Error(closedMessage());
}

bool Dataset::hasColumn(Column c) const {
    if (c == Column::Flaq || c == Column::Cat)
        return showsMarks();
    return true;
}

bool Dataset::hasColumn(QStringView name) const {
    Column c;
    return columnFromName(name, &c) && hasColumn(c);
}

Column Dataset::column(QStringView name) const {
    Column c;
    if (!columnFromName(name, &c) || !hasColumn(c))
        refuseColumn(name);
    return c;
}

void Dataset::refuseColumn(QStringView name) const {
    throw Error(lexora::tr("%1 has no column %2.")
                    .arg(store_ ? store_->table() : lexora::tr("The list"), name.toString()));
}

uint64_t Dataset::generation() const {
    return store_ ? store_->generation() : 0;
}

int Dataset::rowCount() const {
    checkActive();
    return int(rows_.size());
}

int Dataset::displayCount() const {
    return int(rows_.size()) + (pendingPos_ >= 0 ? 1 : 0);
}

uint32_t Dataset::rowIndexAt(int pos) const {
    if (pendingPos_ >= 0) {
        if (pos == pendingPos_)
            return pendingRow_;
        if (pos > pendingPos_)
            --pos;
    }
    return rows_.at(pos);
}

int Dataset::virtualPos(qsizetype sortedPos) const {
    return int(sortedPos) + ((pendingPos_ >= 0 && sortedPos >= pendingPos_) ? 1 : 0);
}

int Dataset::positionOf(uint32_t row) const {
    if (row == pendingRow_ && pendingPos_ >= 0)
        return pendingPos_;
    const qsizetype p = rows_.find(row);
    return p < 0 ? -1 : virtualPos(p);
}

bool Dataset::showsBuffer(uint32_t row) const {
    // The buffer belongs to a row, not to a position: while a post moves the
    // row, the position of the cursor briefly names another row.
    return (state_ == State::Edit && row == editRow_) ||
           (state_ == State::Insert && row == pendingRow_);
}

QString Dataset::textAt(int pos, Column c) const {
    const uint32_t row = rowIndexAt(pos);
    return showsBuffer(row) ? buffer_.text(c) : store_->text(row, c);
}

QStringView Dataset::keyAt(int pos, Column c) const {
    const uint32_t row = rowIndexAt(pos);
    return showsBuffer(row) ? QStringView(buffer_.key(c)) : store_->key(row, c);
}

Row Dataset::rowAt(int pos) const {
    const uint32_t row = rowIndexAt(pos);
    return showsBuffer(row) ? buffer_ : store_->row(row);
}

qint64 Dataset::idAt(int pos) const {
    const uint32_t row = rowIndexAt(pos);
    return showsBuffer(row) ? buffer_.id() : store_->id(row);
}

void Dataset::setCurrent(int pos) {
    if (pos == cur_)
        return;
    cur_ = pos;
    emit currentChanged(cur_);
}

void Dataset::checkBrowseMode() {
    if (state_ == State::Edit || state_ == State::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
}

void Dataset::first() {
    checkActive();
    checkBrowseMode();
    setCurrent(displayCount() > 0 ? 0 : -1);
}

void Dataset::last() {
    checkActive();
    checkBrowseMode();
    setCurrent(displayCount() - 1);
}

void Dataset::next() {
    checkActive();
    checkBrowseMode();
    if (cur_ >= 0 && cur_ + 1 < displayCount())
        setCurrent(cur_ + 1);
}

void Dataset::prior() {
    checkActive();
    checkBrowseMode();
    if (cur_ > 0)
        setCurrent(cur_ - 1);
}

void Dataset::moveTo(int pos) {
    checkActive();
    if (pos == cur_ || pos < 0 || pos >= displayCount())
        return;
    // Completing the pending edit can re-key that row and shift the others:
    // go to the row that was at pos, wherever it is now.
    const uint32_t target = rowIndexAt(pos);
    checkBrowseMode();
    const int now = positionOf(target);
    if (now >= 0)
        setCurrent(now);
}

bool Dataset::locate(QStringView column, QStringView text) {
    checkActive();
    const Column c = this->column(column);
    checkBrowseMode();
    const int found = locatePos(c, text);
    if (found < 0)
        return false;
    setCurrent(found);
    emit located(found);
    return true;
}

int Dataset::locatePos(Column c, QStringView text) const {
    checkActive();
    auto matches = [&](const QString& value) {
        if (value.isNull())
            return false;
        return text.isEmpty() ? value.isEmpty() : QStringView(value).startsWith(text);
    };
    if (c == Column::Zvag) {
        // The list's own order: the first candidate is at the lower bound.
        const qsizetype p = rows_.lowerBound(text);
        if (p < rows_.size() && matches(store_->row(rows_.at(p)).key(Column::Zvag)))
            return virtualPos(p);
        return -1;
    }
    if (c == Column::Vag && acceptsForeignRows_) {
        // A table shows every row of its store, so the store's vag order serves.
        const SortedIndex& byVag = store_->byVag();
        const qsizetype p = byVag.lowerBound(text);
        if (p < byVag.size() && matches(store_->row(byVag.at(p)).key(Column::Vag)))
            return positionOf(byVag.at(p));
        return -1;
    }
    // Another column: the smallest matching value in that column's order.
    uint32_t best = UINT32_MAX;
    QString bestValue;
    for (uint32_t r : rows_.rows()) {
        const Row& row = store_->row(r);
        const Row full = c == Column::Tarjome ? store_->fullRow(r) : Row();
        const Row& values = c == Column::Tarjome ? full : row;
        const QString v = values.isNull(c) ? QString() : values.text(c);
        if (!matches(v))
            continue;
        const int cmp = best == UINT32_MAX ? -1 : compareCodePoints(v, bestValue);
        if (cmp < 0 || (cmp == 0 && row.id() < store_->row(best).id())) {
            best = r;
            bestValue = v;
        }
    }
    return best != UINT32_MAX ? positionOf(best) : -1;
}

QString Dataset::text(QStringView column) const {
    checkActive();
    const Column c = this->column(column);
    if (cur_ < 0)
        return QStringLiteral("");
    return textAt(cur_, c);
}

qint64 Dataset::integer(QStringView column) const {
    checkActive();
    const Column c = this->column(column);
    if (cur_ < 0)
        return 0;
    const Row& r = rowAt(cur_);
    switch (c) {
    case Column::Cat:
    case Column::Flaq:
        return r.number(c);
    default: {
        bool ok = false;
        const QString t = textAt(cur_, c);
        const qint64 v = t.trimmed().toLongLong(&ok);
        if (!ok && !t.isEmpty())
            throw Error(lexora::tr("\u201C%1\u201D is not a whole number.").arg(t));
        return ok ? v : 0;
    }
    }
}

void Dataset::edit() {
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (displayCount() == 0) {
        insert();
        return;
    }
    // Rows but no current one: a row added to an empty table through the
    // filter leaves the whole list so.
    if (cur_ < 0)
        throw Error(lexora::tr("%1: there is no current entry to edit.").arg(store_->table()));
    editRow_ = rowIndexAt(cur_);
    // The stored values in full, a definition kept in the file included: the
    // edit starts from them and its write names them.
    original_ = store_->fullRow(editRow_);
    buffer_ = original_;
    modified_ = false;
    editChangedBy_ = ChangedBy::Nobody;
    editLostTo_.clear();
    state_ = State::Edit;
    emit stateChanged();
}

void Dataset::startInsert(int pos) {
    const uint32_t slot = store_->newPendingRow();
    emit rowAboutToBeInserted(pos);
    pendingRow_ = slot;
    pendingPos_ = pos;
    cur_ = pos;
    buffer_ = Row{};
    modified_ = false;
    state_ = State::Insert;
    emit rowInserted(pos);
    emit stateChanged();
    emit currentChanged(cur_);
}

void Dataset::insert() {
    checkActive();
    checkBrowseMode();
    startInsert(cur_ < 0 ? 0 : cur_);
}

void Dataset::append() {
    checkActive();
    checkBrowseMode();
    startInsert(displayCount());
}

void Dataset::checkEditing() const {
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert)
        throw Error(lexora::tr("%1: no entry is being edited or inserted, so there is nothing "
                               "to save.")
                        .arg(store_->table()));
}

Row& Dataset::editBuffer() {
    checkEditing();
    modified_ = true;
    return buffer_;
}

void Dataset::change(const EntryChange& change) {
    change.applyTo(editBuffer());
    emit rowChanged(cur_);
}

void Dataset::setColumnText(Column c, const QString& text) {
    checkActive();
    if (!hasColumn(c))
        refuseColumn(QString::fromLatin1(columnName(c)));
    Row& r = editBuffer();
    switch (c) {
    case Column::Vag:
    case Column::Zvag:
        r.setKey(c, text);
        break;
    case Column::Tarjome:
        r.setTarjome(text);
        break;
    case Column::Flaq:
        r.setFlaq(text.isNull() ? std::nullopt
                                : std::optional<bool>(text.compare(QLatin1String("true"),
                                                                   Qt::CaseInsensitive) == 0 ||
                                                      text == u"1"));
        break;
    case Column::Cat: {
        if (text.isNull()) {
            r.setCat(std::nullopt);
            break;
        }
        bool ok = true;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(lexora::tr("\u201C%1\u201D is not a whole number.").arg(text));
        r.setCat(n);
        break;
    }
    }
    emit rowChanged(cur_);
}

void Dataset::insertEntry(const Row& values) {
    checkActive();
    append();
    // Copies, so that a row read from a store never lends the buffer its
    // texts; the translation's bytes go as they are, a lone surrogate
    // included, for the post to refuse.
    Row& r = editBuffer();
    r = values.entryValues();
    if (!showsMarks()) {
        r.setFlaq(std::nullopt);
        r.setCat(std::nullopt);
    }
    emit rowChanged(cur_);
    postTyped(pendingRow_);
}

void Dataset::updateCurrent(const EntryChange& change) {
    checkActive();
    edit();
    this->change(change);
    postTyped(state_ == State::Insert ? pendingRow_ : editRow_);
}

void Dataset::postTyped(uint32_t slot) {
    try {
        post();
    } catch (...) {
        // Only this write's own edit is taken back: once the row is written,
        // an after-post handler's failure leaves whatever it began alone.
        if ((state_ == State::Insert && pendingRow_ == slot) ||
            (state_ == State::Edit && editRow_ == slot))
            cancel();
        throw;
    }
}

void Dataset::post() {
    if (state_ == State::Browse && !editLostTo_.isEmpty())
        throw Error(std::exchange(editLostTo_, QString()));
    checkEditing();
    // What was typed, for a save of which nothing is kept (a commit that
    // failed, a server that went away): the edit is then begun again with
    // it, so that Post can be tried again.
    const State editing = state_;
    const Row typed = buffer_;
    const qint64 editedId = state_ == State::Edit ? store_->id(editRow_) : 0;
    // The post and everything its after-post handler writes - the
    // synchronisation, and posts other handlers make in its pauses - are
    // one transaction, committed once.
    WriteScope save(store_->database());
    try {
        postInSave();
    } catch (const Error& e) {
        // What was written before the failure stays: it is committed, then
        // the failure is reported.
        try {
            save.endAfter(e);
        } catch (const Error&) {
            resumeEdit(editing, typed, editedId);
            throw;
        }
        throw;
    }
    try {
        save.end();
    } catch (const Error&) {
        resumeEdit(editing, typed, editedId);
        throw;
    }
}

void Dataset::resumeEdit(State editing, const Row& typed, qint64 editedId) noexcept {
    // Still editing: the save failed before the row was written.
    if (state_ != State::Browse || !active())
        return;
    try {
        int pos = -1;
        if (editing == State::Edit)
            for (int i = 0; i < rowCount() && pos < 0; ++i)
                if (idAt(i) == editedId)
                    pos = i;
        if (pos >= 0) {
            moveTo(pos);
            edit();
        } else {
            append(); // a new entry, or one deleted meanwhile
        }
        EntryChange values{.vag = typed.text(Column::Vag), .tarjome = typed.text(Column::Tarjome)};
        if (store_->bilingual()) {
            values.flaq = typed.isNull(Column::Flaq)
                              ? std::nullopt
                              : std::optional<bool>(typed.number(Column::Flaq) != 0);
            values.cat = typed.isNull(Column::Cat)
                             ? std::nullopt
                             : std::optional<qint64>(typed.number(Column::Cat));
        }
        change(values);
    } catch (const Error&) {
        // The list cannot be edited now; the message already says nothing
        // was saved.
    }
}

void Dataset::postInSave() {
    // Beginning the save may have found the row deleted by another program.
    if (state_ == State::Browse && !editLostTo_.isEmpty())
        throw Error(std::exchange(editLostTo_, QString()));
    checkEditing();
    // Every post keeps the folded key in step with the headword, whichever
    // list or table it comes from: a stale key would hide the entry from the
    // filter and the search.
    buffer_.setKey(Column::Zvag, storedKey(buffer_.key(Column::Vag)));
    checkEntryRow(buffer_, store_->table(), state_ == State::Edit ? &original_ : nullptr);
    // Once the row is written the edit is over, before any view hears of
    // the row's new place: a view that moves the cursor then must not find
    // the same row still being edited and post it a second time.
    const auto written = [this] {
        state_ = State::Browse;
        modified_ = false;
        editRow_ = UINT32_MAX;
        editChangedBy_ = ChangedBy::Nobody;
    };
    if (state_ == State::Insert) {
        // The store tells every view, this one included; ours then moves the
        // row from where it was started to its place in the order.
        store_->insertRow(pendingRow_, buffer_, this, written);
    } else {
        try {
            store_->updateRow(editRow_, original_, buffer_, written);
        } catch (const RowConflict&) {
            refuseConflict();
        }
    }
    emit stateChanged();
    if (cur_ >= 0)
        emit rowChanged(cur_);
    if (onAfterPost)
        onAfterPost(*this);
}

QString Dataset::postPending() {
    if (!active() || !modified_ || (state_ != State::Edit && state_ != State::Insert))
        return {};
    try {
        post();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

void Dataset::refuseConflict() {
    const QString whose = editChangedBy_ == ChangedBy::ThisProgram
                              ? lexora::tr("in this program's other list")
                              : lexora::tr("by another program");
    const QString message =
        lexora::tr("%1: the entry \u201C%2\u201D was changed %3 since you began editing it; "
                   "your change was not saved. Cancel shows the saved text; saving again "
                   "writes yours over it.")
            .arg(store_->table(), original_.text(Column::Vag), whose);
    // The stored values are what the edit starts from now: the user has been
    // told, and a second post saves the typed text knowingly.
    original_ = store_->fullRow(editRow_);
    editChangedBy_ = ChangedBy::Nobody;
    throw Error(message);
}

void Dataset::removePendingFromView() {
    const int pos = pendingPos_;
    emit rowAboutToBeRemoved(pos);
    pendingPos_ = -1;
    pendingRow_ = UINT32_MAX;
    if (cur_ > pos)
        --cur_;
    else if (cur_ == pos)
        cur_ = std::min(pos, displayCount() - 1);
    emit rowRemoved(pos);
}

void Dataset::cancel() {
    checkActive();
    editLostTo_.clear();
    if (state_ == State::Edit) {
        state_ = State::Browse;
        modified_ = false;
        editRow_ = UINT32_MAX;
        emit stateChanged();
        emit rowChanged(cur_);
    } else if (state_ == State::Insert) {
        const uint32_t slot = pendingRow_;
        state_ = State::Browse;
        modified_ = false;
        removePendingFromView();
        store_->dropPendingRow(slot);
        emit stateChanged();
        emit currentChanged(cur_);
    }
}

void Dataset::deleteCurrent() {
    checkActive();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    if (cur_ < 0)
        throw Error(lexora::tr("%1: there is no entry to delete.").arg(store_->table()));
    const uint32_t row = rowIndexAt(cur_);
    const QString headword = store_->row(row).text(Column::Vag);
    // Made during a pause of a running save, the delete joins it and is
    // undone with it, should that save fail.
    const bool joins = store_->database().writing();
    WriteScope save(store_->database());
    try {
        // Read after the save began: another program's change is in memory by then.
        const Row original = store_->fullRow(row);
        if (!original.live())
            throw Error(lexora::tr("%1: the entry \u201C%2\u201D had already been deleted "
                                   "by another program.")
                            .arg(store_->table(), headword));
        try {
            store_->deleteRow(row, original);
        } catch (const RowConflict&) {
            throw Error(lexora::tr("%1: the entry \u201C%2\u201D was changed by another "
                                   "program since it was read; nothing was deleted.")
                            .arg(store_->table(), original.text(Column::Vag)));
        }
        if (joins)
            store_->database().noteJoinedWrite(
                lexora::tr("%1: the entry \u201C%2\u201D, deleted while that save ran, was not "
                           "deleted either; it is back in the list.")
                    .arg(store_->table(), headword));
    } catch (const Error& e) {
        save.endAfter(e);
        throw;
    }
    save.end();
}

bool Dataset::locateLoose(QStringView looseText) {
    checkActive();
    checkBrowseMode();
    const LooseKeys& keys = store_->looseKeys();
    for (qsizetype p = 0; p < rows_.size(); ++p) {
        const uint32_t r = rows_.at(p);
        if (store_->row(r).isNull(Column::Zvag))
            continue;
        const QStringView key = keys.key(r);
        if (looseText.isEmpty() ? key.isEmpty() : key.startsWith(looseText)) {
            const int pos = virtualPos(p);
            setCurrent(pos);
            emit located(pos);
            return true;
        }
    }
    return false;
}

Bookmark Dataset::bookmark() const {
    checkActive();
    if (cur_ < 0)
        return {};
    return {rowIndexAt(cur_)};
}

void Dataset::gotoBookmark(const Bookmark& b) {
    checkActive();
    checkBrowseMode();
    const int pos = (b.valid() && store_->row(b.row).live()) ? positionOf(b.row) : -1;
    if (pos < 0)
        throw Error(lexora::tr("%1: the bookmarked entry no longer exists.").arg(store_->table()));
    setCurrent(pos);
}

// ---- Keeping the view in step with its store --------------------------------

void Dataset::removeSortedAt(qsizetype sortedPos) {
    const int vpos = virtualPos(sortedPos);
    emit rowAboutToBeRemoved(vpos);
    rows_.removeAt(sortedPos);
    if (pendingPos_ > vpos)
        --pendingPos_;
    emit rowRemoved(vpos);
}

void Dataset::insertSorted(uint32_t row) {
    const qsizetype s = rows_.insertPos(row);
    const int vpos = virtualPos(s);
    emit rowAboutToBeInserted(vpos);
    rows_.insertAt(s, row);
    if (pendingPos_ >= vpos)
        ++pendingPos_;
    emit rowInserted(vpos);
}

void Dataset::storeRowAdded(uint32_t row, const void* origin) {
    const bool mine = origin == this;
    if (!mine && !acceptsForeignRows_)
        return;
    const uint32_t curRow = cur_ >= 0 ? rowIndexAt(cur_) : UINT32_MAX;
    if (mine && row == pendingRow_)
        removePendingFromView();
    insertSorted(row);
    // The cursor stays on its row; the posted row is the one it was on.
    const int pos = curRow != UINT32_MAX ? positionOf(curRow) : -1;
    if (pos >= 0)
        cur_ = pos;
    else if (mine)
        cur_ = positionOf(row);
    emit currentChanged(cur_);
}

void Dataset::storeRowChanged(uint32_t row, const QString& oldZvag, bool foreign) {
    if (state_ == State::Edit && row == editRow_)
        editChangedBy_ = foreign ? ChangedBy::AnotherProgram : ChangedBy::ThisProgram;
    const qsizetype s = rows_.find(row, oldZvag);
    if (s < 0)
        return;
    const Row& r = store_->row(row);
    if (r.key(Column::Zvag) == oldZvag && r.isNull(Column::Zvag) == oldZvag.isNull()) {
        emit rowChanged(virtualPos(s));
        return;
    }
    // Re-keyed: the row takes its new place; the cursor follows its row.
    const uint32_t curRow = cur_ >= 0 ? rowIndexAt(cur_) : UINT32_MAX;
    removeSortedAt(s);
    insertSorted(row);
    if (curRow != UINT32_MAX)
        cur_ = positionOf(curRow);
    emit currentChanged(cur_);
}

void Dataset::editedRowGone(bool foreign) {
    // There is nothing left to edit. A typed change is lost with the row,
    // and the next post says so.
    if (modified_)
        editLostTo_ = lexora::tr("%1: the entry \u201C%2\u201D was deleted %3 while you "
                                 "were editing it; your change was not saved.")
                          .arg(store_->table(), original_.text(Column::Vag),
                               foreign ? lexora::tr("by another program")
                                       : lexora::tr("in this program's other list"));
    state_ = State::Browse;
    modified_ = false;
    editRow_ = UINT32_MAX;
    emit stateChanged();
}

void Dataset::storeRowRemoved(uint32_t row, const QString& zvag, bool foreign) {
    if (row == editRow_ && state_ == State::Edit)
        editedRowGone(foreign);
    const qsizetype s = rows_.find(row, zvag);
    if (s < 0)
        return;
    const int vpos = virtualPos(s);
    removeSortedAt(s);
    if (cur_ > vpos)
        --cur_;
    else if (cur_ == vpos)
        cur_ = std::min(vpos, displayCount() - 1);
    emit currentChanged(cur_);
}

void Dataset::storeReset(const std::vector<uint32_t>& changed) {
    // Only another program's commit resets a store.
    if (state_ == State::Edit) {
        if (!store_->live(editRow_))
            editedRowGone(true);
        else if (std::binary_search(changed.begin(), changed.end(), editRow_))
            editChangedBy_ = ChangedBy::AnotherProgram;
    }
    const bool onPending = pendingPos_ >= 0 && cur_ == pendingPos_;
    const uint32_t curRow = cur_ >= 0 && !onPending ? rowIndexAt(cur_) : UINT32_MAX;
    emit aboutToReset();
    // A table shows every row; a query keeps the rows it found that are left.
    std::vector<uint32_t> rows;
    if (acceptsForeignRows_) {
        rows = store_->byZvag().rows();
    } else {
        rows.reserve(size_t(rows_.size()));
        for (uint32_t r : rows_.rows())
            if (store_->live(r))
                rows.push_back(r);
    }
    const bool sorted = acceptsForeignRows_;
    if (sorted)
        rows_.assignSorted(std::move(rows));
    else
        rows_.assign(std::move(rows));
    if (pendingPos_ > rows_.size())
        pendingPos_ = int(rows_.size());
    int pos = onPending ? pendingPos_ : curRow != UINT32_MAX ? positionOf(curRow) : -1;
    if (pos < 0 && cur_ >= 0)
        pos = std::min(cur_, displayCount() - 1);
    cur_ = pos;
    emit resetDone();
    emit currentChanged(cur_);
}

// ---- TableDataset -----------------------------------------------------------

TableDataset::TableDataset(TableSet& tables, const QString& table, QObject* parent)
    : Dataset(parent), tables_(tables), table_(table) {}

void TableDataset::open() {
    RowStore& store = tables_.table(table_);
    attach(store, store.byZvag().rows(), true);
}

void TableDataset::close() {
    detach();
}

QString TableDataset::closedMessage() const {
    return lexora::tr("The dictionary %1 is not open.").arg(table_);
}

bool TableDataset::showsMarks() const {
    return isBilingualTable(table_);
}

} // namespace lexora
