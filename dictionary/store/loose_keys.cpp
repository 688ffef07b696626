#include "dictionary/store/loose_keys.h"

#include "dictionary/folding.h"

namespace lexora {

LooseKeys::LooseKeys(RowStore& store) : store_(store) {
    start_.assign(store_.slotCount(), kSameAsZvag);
    for (uint32_t r = 0; r < start_.size(); ++r)
        refresh(r);
    store_.addListener(this);
}

LooseKeys::~LooseKeys() {
    store_.removeListener(this);
}

void LooseKeys::refresh(uint32_t row) {
    if (row >= start_.size())
        start_.resize(store_.slotCount(), kSameAsZvag);
    const QString& zvag = store_.row(row).zvag;
    const QString loose = looseKey(zvag);
    if (loose == zvag) {
        start_[row] = kSameAsZvag;
        return;
    }
    start_[row] = uint32_t(text_.size());
    const auto length = uint32_t(loose.size());
    text_.push_back(char16_t(length & 0xFFFF));
    text_.push_back(char16_t(length >> 16));
    text_.insert(text_.end(), loose.utf16(), loose.utf16() + loose.size());
}

void LooseKeys::storeRowAdded(uint32_t row, const void*) {
    refresh(row);
}

void LooseKeys::storeRowChanged(uint32_t row, const QString&, bool) {
    refresh(row);
}

void LooseKeys::storeRowRemoved(uint32_t row, const QString&, bool) {
    // The store empties the row after telling its listeners.
    if (row < start_.size())
        start_[row] = kSameAsZvag;
}

} // namespace lexora
