/*
 * Puts the rules common to every engine's index in front of the virtual methods that do the work.
 * Public calls check the table name first, then hand over to mustBuild, buildTable, idsHolding or
 * hitsOf. Every search goes through tryIds, which refuses short text and folds the rest; an empty
 * optional from it means the index needs a build, on which one pair of searches throws and the
 * other calls the caller's builder.
 */
#include "dictionary/store/fulltext_index.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/translate.h"

namespace lexora {

namespace {

QString checkedTable(const QString& table) {
    if (!isKnownTable(table))
        throw Error(lexora::tr("There is no dictionary named %1.").arg(table));
    return table;
}

Error notBuilt(const QString& table) {
    return Error(lexora::tr("The full-text index of %1 has not been built.").arg(table));
}

} // namespace

std::unique_ptr<FullTextIndex> FullTextIndex::open(Database& db) {
    return db.engine().openFullText(db);
}

QString FullTextIndex::folded(const QString& tarjome, bool loose) {
    return foldForSearch(tarjome, loose);
}

QString FullTextIndex::foldedQuery(const QString& typed, bool loose) {
    // Trimming is done only on this side; folded passes an entry's text on with its ends as they
    // are.
    return foldForSearch(trimControls(typed), loose);
}

bool FullTextIndex::longEnough(const QString& text) {
    // Measured on the loose folding whichever mode is searched, so a text is accepted or refused
    // alike in both.
    return foldedQuery(text, true).size() >= kMinLetters;
}

bool FullTextIndex::needsBuild(const QString& tableName, bool loose) {
    return mustBuild(checkedTable(tableName), loose);
}

bool FullTextIndex::build(const QString& tableName, bool loose, const Progress& progress) {
    const QString table = checkedTable(tableName);
    // Checked before buildTable, which must be called outside any transaction.
    if (db_.inTransaction())
        throw Error(lexora::tr("The full-text index cannot be built while an entry is being "
                               "saved; try again when the save has ended."));
    return buildTable(table, loose, progress);
}

std::optional<std::vector<qint64>> FullTextIndex::tryIds(const QString& table, const QString& text,
                                                         bool loose) {
    // Thrown before the engine is asked, so in the building searches a short text never starts a
    // build.
    if (!longEnough(text))
        throw Error(lexora::tr("Full-text search needs at least %1 letters.").arg(kMinLetters));
    return idsHolding(table, foldedQuery(text, loose), loose);
}

std::vector<qint64> FullTextIndex::searchIds(const QString& tableName, const QString& text,
                                             bool loose) {
    const QString table = checkedTable(tableName);
    std::optional<std::vector<qint64>> ids = tryIds(table, text, loose);
    if (!ids)
        throw notBuilt(table);
    // The optional's content is moved out, as returning *ids alone would copy the vector.
    return std::move(*ids);
}

std::vector<FullTextIndex::Hit> FullTextIndex::search(const QString& tableName, const QString& text,
                                                      bool loose) {
    const QString table = checkedTable(tableName);
    return hitsOf(table, searchIds(table, text, loose));
}

std::optional<std::vector<qint64>> FullTextIndex::searchIds(const QString& tableName,
                                                            const QString& text, bool loose,
                                                            const Builder& build) {
    const QString table = checkedTable(tableName);
    // An index found damaged while searching is dropped; built again, it is
    // searched again. One that fails right after its build is not tried forever.
    for (int attempt = 0;; ++attempt) {
        // An empty list still counts as an answer; only a missing one leads to a build.
        if (std::optional<std::vector<qint64>> ids = tryIds(table, text, loose))
            return ids;
        // Attempts 0, 1 and 2 give at most three searches with two builds between them; a third
        // search without an answer throws.
        if (attempt == 2)
            throw notBuilt(table);
        if (!build())
            return std::nullopt;
    }
}

std::optional<std::vector<FullTextIndex::Hit>> FullTextIndex::search(const QString& tableName,
                                                                     const QString& text,
                                                                     bool loose,
                                                                     const Builder& build) {
    const QString table = checkedTable(tableName);
    const std::optional<std::vector<qint64>> ids = searchIds(table, text, loose, build);
    if (!ids)
        return std::nullopt;
    return hitsOf(table, *ids);
}

} // namespace lexora
