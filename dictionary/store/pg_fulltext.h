#pragma once

#include "dictionary/store/fulltext_index.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace lexora {

class PgEngine;

namespace pg {
class Connection;
}

// The full-text index of a dictionary on a PostgreSQL server (see
// fulltext_index.h): a trigram index (pg_trgm, GIN) over a folded copy of
// each entry's tarjome. Folding exists only in this program, so the folded
// copy is made here and sent to the server; a search is `folded LIKE
// '%text%'`, which the trigram index answers from the trigrams of the text
// and the server checks exactly.
//
// The shared index. For each dictionary and way of matching, a table
// lexora_fulltext_<table>_<plain|loose> (id, folded), kept on the server for
// every user of the database, and a row of lexora_fulltext_state recording
// the position in the change log (lexora_changes, filled by the server's
// triggers for every writer) that the table has taken in, and the folding it
// was made with. Log positions are handed out when a writer logs, not when it
// commits, so a position is only taken while holding the log in SHARE mode,
// which waits for every writer that has logged to finish: nothing at or
// below it can appear later. Before a search the index takes in the entries
// past its position, re-reading those rows. A TRUNCATE logs nothing but
// gives the dictionary table new storage; the state records the storage the
// rows were read from, and an index of other storage is built again. The
// log keeps its newest kLogEntries entries; an index whose position was
// trimmed away is built again (a marker row of the state table, tbl '',
// records how far the log was trimmed). Builds and catch-ups of all indexes
// follow one another under one advisory lock (kIndexLock).
//
// A session's own index. A role that may not keep the shared index (it may
// not write, may not create tables, or may not lock or trim the log) builds
// the same tables as TEMP tables of its session, on demand, and records the
// database's change stamp (lexora_meta) read in the build's snapshot: when
// the stamp has moved, someone committed a change, and the index must be
// built again. A reconnected session has lost them, and builds again too.
class PgFullTextIndex final : public FullTextIndex {
public:
    PgFullTextIndex(Database& db, PgEngine& engine);
    ~PgFullTextIndex() override;

    // The log entries kept; an index further behind is built anew.
    static constexpr qint64 kLogEntries = 50000;
    // The advisory lock under which the shared indexes are built and caught up.
    static constexpr qint64 kIndexLock = 0x4C6578465453; // "LexFTS"

    // The table that holds the folded texts of `table` for a way of matching.
    static QString indexTable(const QString& table, bool loose);

    qint64 fileSize() const override { return 0; }
    // Whether this session keeps an index of its own (TEMP tables).
    bool temporary() override;

private:
    struct Own {
        qint64 stamp;
    };
    bool mustBuild(const QString& table, bool loose) override;
    bool buildTable(const QString& table, bool loose, const Progress& progress) override;
    std::optional<std::vector<qint64>> idsHolding(const QString& table, const QString& text,
                                                  bool loose) override;
    std::vector<Hit> hitsOf(const QString& table, const std::vector<qint64>& ids) override;

    pg::Connection& connection();
    void chooseMode();
    QByteArray qualified(const QString& table, bool loose) const;
    bool stale(const QString& table, bool loose);
    bool ownStale(const QString& table, bool loose);
    bool catchUp(const QString& table, bool loose);
    qint64 settledHead();
    void trimLog(qint64 head);
    bool buildShared(const QString& table, bool loose, const Progress& progress);
    bool buildOwn(const QString& table, bool loose, const Progress& progress);
    bool load(const QString& table, bool loose, const QByteArray& into, const Progress& progress);
    template <class Result, class F> Result guarded(Result whenLost, F&& f);

    PgEngine* engine_;          // the engine the mode was chosen on
    int session_ = -1;          // its server process: a new one has no TEMP tables
    bool chosen_ = false;       // whether own_ is known for engine_
    bool own_ = false;          // the session's TEMP tables rather than the shared ones
    QHash<QString, Own> built_; // the session's own indexes, by indexTable name
};

} // namespace lexora
