#pragma once

#include "dictionary/store/row.h"
#include "dictionary/store/row_store.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace lexora {

class TableSet;

// A bookmark names one row of one dataset; going back to it finds the row
// again wherever moves, posts and pumped events have put it.
struct Bookmark {
    uint32_t row = UINT32_MAX;
    bool valid() const { return row != UINT32_MAX; }
};

// An ordered view of a table's rows with a cursor and an edit buffer: the
// client-side static cursor the dictionary works on. The whole view is in
// memory; moves, counts and locates never touch the file, and a post writes
// one row through to the file in its own transaction.
//
// Rows are kept in ascending order of zvag (ties by id). A row being inserted
// stands where it was started until it is posted, then takes its place.
class Dataset : public QObject, protected RowStoreListener {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    ~Dataset() override;

    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool modified() const { return modified_; }
    // The table the rows come from (empty while a query is closed).
    QString tableName() const { return store_ ? store_->table() : QString(); }
    bool hasColumn(Column c) const;
    bool hasColumn(QStringView name) const;
    // The column of that name; raises for a column this dataset does not have.
    Column column(QStringView name) const;
    // Changes whenever a row of the table is added, changed or removed, by
    // anyone: what was read of the rows at one generation holds while it lasts.
    uint64_t generation() const;

    // Moves; each first completes a pending edit or insert (posted when it
    // was changed, dropped when not).
    void first();
    void next();
    void prior();
    void last();
    // Makes current the first row, in ascending order of the column, whose
    // value begins with the text (an empty text: equals it). A Null value
    // never matches. Leaves the cursor alone and returns false when none does.
    bool locate(QStringView column, QStringView text);
    // Where that locate would move the cursor, without moving it or
    // completing an edit; -1 when no row matches.
    int locatePos(Column column, QStringView text) const;
    // The same over the rows' loose keys (looseKey of zvag), for a text
    // already folded loosely. The list is in zvag order, not in loose-key
    // order, so this is the first match in the list's own order.
    bool locateLoose(QStringView looseText);

    // The number of rows, not counting a row being inserted.
    int rowCount() const;
    // Rows as a list shows them: a row being inserted included.
    int displayCount() const;
    // Position of the current row in the list, -1 when there is none.
    int currentPos() const { return cur_; }
    bool isFirst() const { return cur_ <= 0; }
    bool isLast() const { return cur_ < 0 || cur_ >= displayCount() - 1; }
    // Moves the cursor to a position of the list (a click in the grid).
    void moveTo(int pos);

    // The current row's columns; a Null reads as the empty text or 0.
    // Asking for a column this dataset does not have raises.
    QString text(QStringView column) const;
    qint64 integer(QStringView column) const;
    // The values shown at a position (the edit buffer for the row being
    // edited). A definition kept in the file reads as Null here; textAt reads it.
    Row rowAt(int pos) const;
    // The id at a position, without making its row.
    qint64 idAt(int pos) const;
    // One column at a position as text, a definition kept in the file read.
    QString textAt(int pos, Column c) const;
    // The headword or key at a position as stored, without a copy (a null
    // view for Null); the view lasts until the table changes.
    QStringView keyAt(int pos, Column c) const;

    // Typed writes, each posted at once: what the dictionary's own code (the
    // synchronisation, lexora-cli, the import) writes with. A write the store
    // refuses leaves no edit behind: a pending change would be posted again
    // by the next move, and refused again.
    //
    // Adds an entry with the values' headword, translation and marks (a Null
    // one is left to the database, the key to the post) and posts it. The new
    // entry is current afterwards.
    void insertEntry(const Row& values);
    // Writes the change into the current entry and posts it.
    void updateCurrent(const EntryChange& change);

    // The edit buffer: a change built up over time (the user typing) and
    // posted later, by post() or by the next move.
    void edit();
    void insert();
    void append();
    // Changes the row being edited or inserted.
    void change(const EntryChange& change);
    // For the data-aware controls only, which hold a column's value as the
    // text they show: a mark as "True", "False" or "1", a category as a whole
    // number, the empty text of a mark or category as Null. Everything else
    // writes typed values through change().
    void setColumnText(Column column, const QString& text);
    void post();
    // Posts a changed edit or insert, as a move would; returns why the post
    // failed, or an empty text when it was saved or there was nothing to
    // save. For a window that is closing, which asks rather than fails.
    QString postPending();
    void cancel();
    void deleteCurrent();

    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& b);

    // Called after every successful post, with the posted row current.
    std::function<void(Dataset&)> onAfterPost;

signals:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int pos);
    void rowInserted(int pos);
    void rowAboutToBeRemoved(int pos);
    void rowRemoved(int pos);
    void rowChanged(int pos);
    void currentChanged(int pos);
    // A locate found its row: lists show it in the middle of their rows.
    void located(int pos);
    void stateChanged();

protected:
    explicit Dataset(QObject* parent);

    // Takes the rows to show and opens on the first of them.
    void attach(RowStore& store, std::vector<uint32_t> sortedRows, bool acceptsForeignRows);
    void detach();
    void checkActive() const;
    virtual QString closedMessage() const = 0;
    // Query datasets show vag, zvag and tarjome only.
    virtual bool showsMarks() const = 0;

    void storeRowAdded(uint32_t row, const void* origin) override;
    void storeRowChanged(uint32_t row, const QString& oldZvag, bool foreign) override;
    void storeRowRemoved(uint32_t row, const QString& zvag, bool foreign) override;
    void storeReset(const std::vector<uint32_t>& changed) override;

private:
    // The row being edited is gone; see storeRowRemoved.
    void editedRowGone(bool foreign);
    [[noreturn]] void refuseColumn(QStringView name) const;
    void postInSave();
    // Begins the edit of a save that was rolled back again, with its values.
    void resumeEdit(State editing, const Row& typed, qint64 editedId) noexcept;
    // Posts the typed write begun on the row slot; cancels it when the store
    // refuses it.
    void postTyped(uint32_t slot);
    // An optimistic refusal: says whose change it met, and takes the stored
    // values as the ones the edit now starts from.
    [[noreturn]] void refuseConflict();
    void checkBrowseMode();
    void checkEditing() const;
    void startInsert(int pos);
    void setCurrent(int pos);
    uint32_t rowIndexAt(int pos) const;
    // Whether the row's values are the edit buffer's rather than the store's.
    bool showsBuffer(uint32_t row) const;
    int positionOf(uint32_t row) const;
    int virtualPos(qsizetype sortedPos) const;
    void removeSortedAt(qsizetype sortedPos);
    void insertSorted(uint32_t row);
    void removePendingFromView();
    // The buffer of the row being edited or inserted, marked as changed.
    Row& editBuffer();

    RowStore* store_ = nullptr;
    SortedIndex rows_;
    State state_ = State::Inactive;
    bool acceptsForeignRows_ = true;
    int cur_ = -1;
    // The row being inserted: its store slot and its place in the list.
    int pendingPos_ = -1;
    uint32_t pendingRow_ = UINT32_MAX;
    Row buffer_;
    Row original_;
    uint32_t editRow_ = UINT32_MAX;
    bool modified_ = false;
    // Who changed the row being edited since the edit began: another program
    // (found when a save began) or this one (its other list, or the
    // synchronisation). Decides what a refused write says.
    enum class ChangedBy { Nobody, ThisProgram, AnotherProgram };
    ChangedBy editChangedBy_ = ChangedBy::Nobody;
    // The row being edited was deleted by another program: the typed change
    // could not be kept, and the next post says so.
    QString editLostTo_;
};

// One dictionary table, read whole when opened.
class TableDataset : public Dataset {
    Q_OBJECT
public:
    TableDataset(TableSet& tables, const QString& table, QObject* parent = nullptr);

    void open();
    void close();
    const QString& table() const { return table_; }

protected:
    QString closedMessage() const override;
    bool showsMarks() const override;

private:
    TableSet& tables_;
    QString table_;
};

} // namespace lexora
