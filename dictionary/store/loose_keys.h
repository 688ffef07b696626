#pragma once

#include "dictionary/store/packed_keys.h"
#include "dictionary/store/row_store.h"

#include <QString>
#include <QStringView>

namespace lexora {

// The second key of every row of one table, for loose matching: looseKey of
// the stored zvag, made in memory and never written. Packed like the table's
// own keys, so a loose filter scans them as fast as a plain one.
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
    QStringView key(uint32_t row) const { return keys_.key(row); }
    const PackedKeys& packed() const { return keys_; }

private:
    void refresh(uint32_t row);
    void storeRowAdded(uint32_t row, const void* origin) override;
    void storeRowChanged(uint32_t row, const QString& oldZvag, bool foreign) override;
    void storeRowRemoved(uint32_t row, const QString& zvag, bool foreign) override;
    void storeReset(const std::vector<uint32_t>& changed) override;

    RowStore& store_;
    PackedKeys keys_;
};

} // namespace lexora
