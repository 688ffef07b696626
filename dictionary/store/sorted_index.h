#pragma once

#include "dictionary/store/row.h"

#include <QString>
#include <vector>

namespace lexora {

class RowStore;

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
    qsizetype find(uint32_t row, QStringView key) const;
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

} // namespace lexora
