#pragma once

#include "dictionary/store/dataset.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/key_filter.h"

#include <QStringList>

namespace lexora {

// The filter query: the rows of one dictionary whose zvag holds a folded
// text anywhere (zvag LIKE "%text%"), in zvag order. The dictionary is a typed
// value; the statement's lines are derived from it for display. The text is
// only ever matched as a value, never spliced into SQL, and the matching runs
// over the rows already in memory.
class QueryDataset : public Dataset {
    Q_OBJECT
public:
    explicit QueryDataset(TableSet& tables, QObject* parent = nullptr);

    // Runs the query over a kind's table for a text already folded (myzip,
    // and looseKey of that when loose). Loose: the text is matched against
    // the rows' loose keys instead of zvag; the result stays in zvag order.
    // A null text is Null and matches nothing.
    void open(DictionaryKind kind, const QString& foldedText, bool loose = false);
    void close();

    DictionaryKind kind() const { return kind_; }
    const QString& foldedText() const { return foldedText_; }
    bool loose() const { return loose_; }

    // The statement the query stands for, as lines; line 1 names the table.
    QStringList SQL() const;
    // Whether the last open narrowed the result before it instead of
    // scanning the table's keys.
    bool narrowedLastRun() const { return filter_.narrowed(); }

protected:
    QString closedMessage() const override;
    bool showsMarks() const override { return false; }

private:
    TableSet& tables_;
    KeyFilter filter_;
    DictionaryKind kind_ = DictionaryKind::ar2fa;
    QString foldedText_;
    bool loose_ = false;
};

} // namespace lexora
