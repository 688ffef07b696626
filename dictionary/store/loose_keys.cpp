#include "dictionary/store/loose_keys.h"

#include "dictionary/folding.h"

namespace lexora {

LooseKeys::LooseKeys(RowStore& store) : store_(store) {
    const SortedIndex& order = store_.byZvag();
    // Packed in the list's order, as the table's own keys are.
    keys_.reserve(size_t(order.size()), store_.packedKeys().scannedUnits());
    for (uint32_t r : order.rows())
        refresh(r);
    store_.addListener(this);
}

LooseKeys::~LooseKeys() {
    store_.removeListener(this);
}

void LooseKeys::refresh(uint32_t row) {
    const QStringView zvag = store_.key(row, Column::Zvag);
    keys_.set(row, looseKey(zvag), zvag.isNull());
}

void LooseKeys::storeRowAdded(uint32_t row, const void*) {
    refresh(row);
}

void LooseKeys::storeRowChanged(uint32_t row, const QString& oldZvag, bool) {
    const QStringView zvag = store_.key(row, Column::Zvag);
    if (zvag != oldZvag || zvag.isNull() != oldZvag.isNull())
        refresh(row);
}

void LooseKeys::storeRowRemoved(uint32_t row, const QString&, bool) {
    keys_.clear(row);
}

void LooseKeys::storeReset(const std::vector<uint32_t>& changed) {
    for (uint32_t r : changed)
        refresh(r);
    // Rows added since the keys were made have none yet; deleted ones keep
    // none.
    for (uint32_t r = 0; r < store_.slotCount(); ++r) {
        if (!store_.live(r))
            keys_.clear(r);
        else if (!keys_.has(r))
            refresh(r);
    }
}

} // namespace lexora
