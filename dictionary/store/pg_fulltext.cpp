#include "dictionary/store/pg_fulltext.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/pg_engine.h"

namespace lexora {

PgFullTextIndex::PgFullTextIndex(Database& db, PgEngine& engine)
    : FullTextIndex(db), engine_(engine) {}

PgFullTextIndex::~PgFullTextIndex() = default;

bool PgFullTextIndex::mustBuild(const QString&, bool) {
    return true;
}

bool PgFullTextIndex::buildTable(const QString&, bool, const Progress&) {
    throw Error(QStringLiteral("Full-text search on a server is not built yet."));
}

std::optional<std::vector<qint64>> PgFullTextIndex::idsHolding(const QString&, const QString&,
                                                               bool) {
    return std::nullopt;
}

std::vector<FullTextIndex::Hit> PgFullTextIndex::hitsOf(const QString&,
                                                        const std::vector<qint64>&) {
    return {};
}

} // namespace lexora
