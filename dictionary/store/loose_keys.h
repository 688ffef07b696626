#pragma once

#include "dictionary/store/row_store.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace lexora {

// The second key of every row of one table, for loose matching: looseKey of
// the stored zvag, made in memory and never written. Most keys have no mark
// or letter form that loose matching unites, so a key that comes out the same
// is not copied: the row's zvag serves.
//
// Built whole when first asked for and kept in step with the store's posts
// as one of its listeners.
class LooseKeys : private RowStoreListener {
public:
    explicit LooseKeys(RowStore& store);
    ~LooseKeys() override;
    LooseKeys(const LooseKeys&) = delete;
    LooseKeys& operator=(const LooseKeys&) = delete;

    // The loose key of a row slot (a Null zvag gives an empty view).
    QStringView key(uint32_t row) const {
        if (row < start_.size() && start_[row] != kSameAsZvag) {
            const char16_t* k = text_.data() + start_[row];
            return QStringView(k + 2, qsizetype(k[0]) | (qsizetype(k[1]) << 16));
        }
        return store_.row(row).zvag;
    }

private:
    void refresh(uint32_t row);
    void storeRowAdded(uint32_t row, const void* origin) override;
    void storeRowChanged(uint32_t row, const QString& oldZvag, bool foreign) override;
    void storeRowRemoved(uint32_t row, const QString& zvag, bool foreign) override;

    static constexpr uint32_t kSameAsZvag = UINT32_MAX;
    RowStore& store_;
    // Per slot, where its key starts in text_: its length in two units, then
    // its characters. Four bytes a row for the many rows whose key is their
    // zvag. A rewritten key is
    // appended; the few characters its old one held are not reused.
    std::vector<uint32_t> start_;
    std::vector<char16_t> text_;
};

} // namespace lexora
