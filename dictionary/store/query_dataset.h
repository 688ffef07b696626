#pragma once

#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/key_filter.h"

#include <QStringList>

namespace lexora {

// The filter query: the rows of one dictionary whose zvag is LIKE the
// parameter ss, in zvag order. The dictionary is a typed value; the
// statement's lines are derived from it for display. The parameter is only
// ever matched as a value, never spliced into SQL, and the matching runs over
// the rows already in memory.
class QueryDataset : public Dataset {
    Q_OBJECT
public:
    explicit QueryDataset(TableSet& tables, QObject* parent = nullptr);

    DictionaryKind kind = DictionaryKind::ar2fa;
    QString ss; // the parameter; a null QString is Null and matches nothing
    // Matches ss against the rows' loose keys instead of zvag; the result
    // stays in zvag order.
    bool loose = false;

    // The statement the query stands for, as lines; line 1 names the table.
    QStringList SQL() const;

    void open();
    void close();
    // Whether the last open narrowed the result before it instead of
    // scanning the table's keys.
    bool narrowedLastRun() const { return filter_.narrowed(); }

protected:
    QString closedMessage() const override;
    bool showsMarks() const override { return false; }

private:
    TableSet& tables_;
    KeyFilter filter_;
};

} // namespace lexora
