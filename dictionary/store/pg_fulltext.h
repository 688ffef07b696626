#pragma once

#include "dictionary/store/fulltext_index.h"

namespace lexora {

class PgEngine;

// The full-text index of a dictionary on a PostgreSQL server (see
// fulltext_index.h): a trigram index (pg_trgm) over a folded copy of each
// entry's tarjome, kept on the server for every user of the database.
class PgFullTextIndex final : public FullTextIndex {
public:
    PgFullTextIndex(Database& db, PgEngine& engine);
    ~PgFullTextIndex() override;

    qint64 fileSize() const override { return 0; }
    bool temporary() override { return false; }

private:
    bool mustBuild(const QString& table, bool loose) override;
    bool buildTable(const QString& table, bool loose, const Progress& progress) override;
    std::optional<std::vector<qint64>> idsHolding(const QString& table, const QString& text,
                                                  bool loose) override;
    std::vector<Hit> hitsOf(const QString& table, const std::vector<qint64>& ids) override;

    PgEngine& engine_;
};

} // namespace lexora
