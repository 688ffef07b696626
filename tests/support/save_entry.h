#pragma once

#include "dictionary/store/dataset.h"

#include <QString>

namespace lexora::testing {

// Saves headword = translation as a user would from the whole list: the
// existing entry is edited, a new headword is appended; the post runs
// whatever after-post work is attached to the table.
inline void saveEntry(TableDataset& t, const QString& headword, const QString& translation) {
    if (t.locate(u"vag", headword) && t.text(u"vag") == headword) {
        t.edit();
    } else {
        t.append();
        t.change({.vag = headword});
    }
    t.change({.tarjome = translation});
    t.post();
}

} // namespace lexora::testing
