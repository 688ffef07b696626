#pragma once

#include "dictionary/store/fulltext_index.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct sqlite3;

namespace lexora {

// SQLite's full-text index (fulltext_index.h): an FTS5 index with the trigram
// tokenizer over a folded copy of each entry's tarjome.
//
// The plain and the loose index are tables of their own. Each answers its
// searches alone and exactly (the trigrams are case-sensitive and the phrase
// keeps their order), so a search reads ids from the index and nothing else;
// one index serving both would leave the plain search to read and check the
// text of every loose hit, which for a common word in the largest dictionary
// is several megabytes a query.
//
// Where it lives. The index is several times the size of the text it covers,
// so it is kept out of the dictionary file, in FILE.fulltext beside it, on a
// connection of its own. Every page of that file carries a checksum (see
// checksum_vfs.h): a zeroed or cut-off page fails the read instead of giving
// wrong rows, and a file that fails to read is dropped and built again. For a
// database that cannot be written, or when FILE.fulltext cannot be used, the
// index lives in a temporary file of SQLite's own for the run; nothing is
// written beside the database then.
//
// How it stays in step. The first build puts a change log into the
// dictionary file: a table lexora_changes and, on each dictionary table,
// triggers that log the id of every row inserted, deleted or given a new
// tarjome, each entry with a random stamp. Triggers are plain SQL, so every
// writer of the file logs its changes in its own transaction (this program,
// another instance, an older version, any SQLite tool), and a trigger on the
// log keeps only its newest kLogEntries entries, whoever writes. An index
// records the last entry it has taken in, its position and its stamp; before
// each search it takes in the newer ones, re-reading those rows, in a
// transaction of the index file alone. So a search killed at any moment
// leaves the index at the old position or the new one, both true, and any
// number of indexes of one file (under other names of it, temporary ones)
// keep their own places. When the entry at the recorded position is gone
// (trimmed) or has another stamp (an older copy of the file restored and
// written to since), or the log or a trigger is missing, the index is built
// again. A database that has no log and cannot be given one (read-only) has
// its temporary index built again when another connection has written to it.
class SqliteFullTextIndex final : public FullTextIndex {
public:
    explicit SqliteFullTextIndex(Database& db);
    ~SqliteFullTextIndex() override;

    // The entries the change log keeps; an index further behind is built anew.
    static constexpr int kLogEntries = 50000;

    // The index file of a database that can be written.
    static QString indexPathFor(const QString& databasePath);

    qint64 fileSize() const override;
    bool temporary() override;

private:
    struct State;
    bool mustBuild(const QString& table, bool loose) override;
    bool buildTable(const QString& table, bool loose, const Progress& progress) override;
    std::optional<std::vector<qint64>> idsHolding(const QString& table, const QString& text,
                                                  bool loose) override;
    std::vector<Hit> hitsOf(const QString& table, const std::vector<qint64>& ids) override;

    void openIndex();
    void openFile(const QString& file, bool mayDrop);
    void prepareFile();
    void dropIndex();
    void closeIndex() noexcept;
    std::optional<State> readState(const QByteArray& ft);
    bool logUsable(const QString& table);
    void ensureLog();
    bool stale(const QString& table, bool loose);
    bool catchUp(const QString& table, bool loose);
    bool buildOnce(const QString& table, bool loose, const Progress& progress);
    template <class Result, class F> Result onIndex(Result whenDamaged, F&& f);

    sqlite3* ix_ = nullptr;
    QString path_;  // empty: a temporary index
    QString owner_; // the database file and mode the index was opened for
};

} // namespace lexora
