#pragma once

#include "dictionary/store/row.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace lexora {

class Database;
class LooseKeys;
class RowStore;
class Statement;

// Row indexes of a RowStore kept in ascending order of one text column, ties
// by id, with Null values first: the order SQLite's ORDER BY gives.
class SortedIndex {
public:
    SortedIndex(const RowStore& store, Column column) : store_(&store), column_(column) {}
    SortedIndex() = default;
    void bind(const RowStore* store, Column column) {
        store_ = store;
        column_ = column;
        rows_.clear();
    }

    qsizetype size() const { return static_cast<qsizetype>(rows_.size()); }
    uint32_t at(qsizetype pos) const { return rows_[static_cast<size_t>(pos)]; }
    const std::vector<uint32_t>& rows() const { return rows_; }
    Column column() const { return column_; }

    // Replaces the content with the given rows and sorts them.
    void assign(std::vector<uint32_t> rows);
    // Takes rows already in this index's order.
    void assignSorted(std::vector<uint32_t> rows) { rows_ = std::move(rows); }
    // Inserts a row at its place; returns its position.
    qsizetype insert(uint32_t row);
    // Where insert would put the row.
    qsizetype insertPos(uint32_t row) const;
    void insertAt(qsizetype pos, uint32_t row) { rows_.insert(rows_.begin() + pos, row); }
    // Position of a row whose key (as it stands in the index) is given; -1 if absent.
    qsizetype find(uint32_t row, const QString& key) const;
    qsizetype find(uint32_t row) const;
    void removeAt(qsizetype pos) { rows_.erase(rows_.begin() + pos); }
    // First position whose key is not less than the text (Null keys are less).
    qsizetype lowerBound(QStringView text) const;

private:
    bool less(uint32_t a, uint32_t b) const;

    const RowStore* store_ = nullptr;
    Column column_ = Column::Zvag;
    std::vector<uint32_t> rows_;
};

// Bump storage for the texts read when a table opens: a few large blocks
// instead of a heap allocation per text. Blocks never move, so texts can
// point into them for the store's lifetime.
class TextArena {
public:
    // Huge pages suit the large texts; small arenas would waste most of one.
    explicit TextArena(bool hugePages) : hugePages_(hugePages) {}
    char* allocate(size_t bytes, size_t align);
    // Returns the unused end of the most recent allocation.
    void shrinkLast(char* end);

private:
    size_t blockSize() const { return hugePages_ ? size_t(8) << 20 : size_t(1) << 20; }
    struct FreeBlock {
        void operator()(char* p) const noexcept;
    };
    using Block = std::unique_ptr<char, FreeBlock>;
    std::vector<Block> blocks_;
    bool hugePages_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

// What changed in a RowStore, told to every dataset that shows it.
class RowStoreListener {
public:
    virtual ~RowStoreListener() = default;
    // A new row was written; origin is the dataset that posted it.
    virtual void storeRowAdded(uint32_t row, const void* origin) = 0;
    // A row was rewritten; oldZvag is its key before the change.
    virtual void storeRowChanged(uint32_t row, const QString& oldZvag) = 0;
    virtual void storeRowRemoved(uint32_t row, const QString& zvag) = 0;
};

// The rows of one dictionary table, read whole when the table is first opened
// and changed only through posts, each of which is written to the file first.
// Datasets are ordered views of it, so a write through one is seen by all.
class RowStore {
public:
    RowStore(Database& db, const QString& table, bool bilingual);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    const QString& table() const { return table_; }
    bool bilingual() const { return bilingual_; }
    const Row& row(uint32_t index) const { return rows_[index]; }
    // Row slots, live or not, in the order they were read or added.
    uint32_t slotCount() const { return uint32_t(rows_.size()); }
    // Every live row, in zvag order (ties by id).
    const SortedIndex& byZvag() const { return byZvag_; }
    // Every live row, in vag order; built the first time it is asked for.
    const SortedIndex& byVag();

    // The loose second keys of the rows; built the first time they are asked for.
    const LooseKeys& looseKeys();

    // A slot for a row being inserted. It is in no index until it is written.
    uint32_t newPendingRow();
    void dropPendingRow(uint32_t index);

    // Writes a pending row to the file and makes it live. The id the
    // database gives it is stored in the row. `written` runs once the file
    // and memory hold the row and before any dataset is told, so the posting
    // dataset is out of its edit state when views react.
    void insertRow(uint32_t index, const Row& values, const void* origin,
                   const std::function<void()>& written = {});
    // Writes new values over a live row, if the file still holds the values
    // the caller read (original); raises otherwise and changes nothing.
    void updateRow(uint32_t index, const Row& original, const Row& values,
                   const std::function<void()>& written = {});
    void deleteRow(uint32_t index, const Row& original);

    void addListener(RowStoreListener* l);
    void removeListener(RowStoreListener* l);

    // Reads the whole table; called once by Database.
    void load();

private:
    int bindValues(Statement& st, const Row& r, int first) const;
    Statement& statement(std::unique_ptr<Statement>& slot, const QByteArray& sql);
    [[noreturn]] void refused(int code) const;

    Database& db_;
    QString table_;
    bool bilingual_;
    std::vector<Row> rows_;
    TextArena arena_{true};
    // The keys apart from the other texts: a filter scans every key, and
    // packed together they stay in the processor's cache.
    TextArena keyArena_{false};
    std::unique_ptr<Statement> insert_, update_, delete_;
    SortedIndex byZvag_;
    SortedIndex byVag_;
    bool byVagBuilt_ = false;
    std::vector<RowStoreListener*> listeners_;
    // After the listeners: it leaves their list when it goes.
    std::unique_ptr<LooseKeys> looseKeys_;
};

} // namespace lexora
