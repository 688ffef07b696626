#pragma once

#include "dictionary/store/dataset.h"

#include <vector>

namespace lexora {

// The list of a full-text search: the rows of one table with the given ids,
// in zvag order (ties by id), shown and edited like the filtered list.
class FullTextResults : public Dataset {
    Q_OBJECT
public:
    explicit FullTextResults(QObject* parent = nullptr);

    // Shows the live rows among the ids; ids the table lacks are left out.
    void show(RowStore& store, const std::vector<qint64>& ids);
    void close();

protected:
    QString closedMessage() const override;
    bool showsMarks() const override { return false; }
};

} // namespace lexora
