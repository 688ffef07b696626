#include "dictionary/store/sorted_index.h"

#include "dictionary/folding.h"
#include "dictionary/store/row_store.h"

#include <algorithm>

namespace lexora {

namespace {
// Null first, then by code point, then by id.
inline int compareKeys(QStringView a, QStringView b) {
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    return compareCodePoints(a, b);
}
} // namespace

bool SortedIndex::less(uint32_t a, uint32_t b) const {
    const int c = compareKeys(store_->key(a, column_), store_->key(b, column_));
    return c != 0 ? c < 0 : store_->id(a) < store_->id(b);
}

void SortedIndex::assign(std::vector<uint32_t> rows) {
    // Sorting a whole table is the larger part of opening it. Each entry
    // carries the first code units of its key, which decide most
    // comparisons without reaching the texts; it is kept small because a
    // table's entries are the largest thing alive while it loads, and so
    // set the peak of the program's memory.
    struct Entry {
        std::uint64_t prefix;
        uint32_t row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (uint32_t r : rows)
        entries.push_back({codePointPrefix(store_->key(r, column_)), r});
    std::vector<uint32_t>().swap(rows);
    std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : less(a.row, b.row);
    });
    rows_.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        rows_[i] = entries[i].row;
}

qsizetype SortedIndex::insertPos(uint32_t row) const {
    auto it = std::upper_bound(rows_.begin(), rows_.end(), row,
                               [this](uint32_t a, uint32_t b) { return less(a, b); });
    return it - rows_.begin();
}

qsizetype SortedIndex::insert(uint32_t row) {
    const qsizetype pos = insertPos(row);
    insertAt(pos, row);
    return pos;
}

qsizetype SortedIndex::find(uint32_t row, QStringView key) const {
    const qint64 id = store_->id(row);
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [&](uint32_t a, uint32_t) {
        // a < (key, id)?
        const int c = compareKeys(store_->key(a, column_), key);
        return c != 0 ? c < 0 : store_->id(a) < id;
    });
    if (it != rows_.end() && *it == row)
        return it - rows_.begin();
    // The index was sorted under an older key: fall back to a scan.
    auto scan = std::find(rows_.begin(), rows_.end(), row);
    return scan == rows_.end() ? -1 : scan - rows_.begin();
}

qsizetype SortedIndex::find(uint32_t row) const {
    return find(row, store_->key(row, column_));
}

qsizetype SortedIndex::lowerBound(QStringView text) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), text, [&](uint32_t a, QStringView t) {
        const QStringView k = store_->key(a, column_);
        return k.isNull() || compareCodePoints(k, t) < 0;
    });
    return it - rows_.begin();
}

} // namespace lexora
