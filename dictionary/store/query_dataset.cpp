/*
 * Turns a folded text into row indexes that the base dataset shows. open() records the query, runs
 * the filter over the table's store and hands the result to attach(), while SQL() derives its
 * lines from the recorded kind.
 */
#include "dictionary/store/query_dataset.h"

#include "dictionary/like_pattern.h"
#include "dictionary/translate.h"

#include "dictionary/store/row_store.h"
#include "dictionary/store/table_set.h"

namespace lexora {

QueryDataset::QueryDataset(TableSet& tables, QObject* parent) : Dataset(parent), tables_(tables) {}

// The :ss line is the same for a loose run, which SQL() does not show.
QStringList QueryDataset::SQL() const {
    return {QStringLiteral("select vag,zvag,tarjome "),
            QStringLiteral("from ") + lexora::tableName(kind_),
            QString(),
            QString(),
            QStringLiteral("where zvag like :ss"),
            QStringLiteral("order by zvag")};
}

void QueryDataset::open(DictionaryKind kind, const QString& foldedText, bool loose) {
    kind_ = kind;
    foldedText_ = foldedText;
    loose_ = loose;
    RowStore& store = tables_.table(lexora::tableName(kind_));
    std::vector<uint32_t> result;
    // A null text skips the filter but still attaches, with no rows; an empty non-null one does
    // run.
    if (!foldedText_.isNull())
        result = filter_.run(store, containingPattern(foldedText_), loose_);
    // Rows added through the query stay in its result; rows added elsewhere
    // appear at its next run.
    attach(store, std::move(result), false);
}

void QueryDataset::close() {
    detach();
}

QString QueryDataset::closedMessage() const {
    return lexora::tr("The filtered list is not open.");
}

} // namespace lexora
