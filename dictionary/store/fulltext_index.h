#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace lexora {

class Database;

// Full-text search in translations and definitions: an SQLite FTS5 index with
// the trigram tokenizer over a folded copy of each entry's tarjome.
//
// Each way of matching has an index of its own, built the first time it is
// used: the plain one over myzip of the text, the loose one over looseKey of
// that. Each answers its searches alone and exactly (the trigrams are
// case-sensitive and the phrase keeps their order), so a search reads ids
// from the index and nothing else; one index serving both would leave the
// plain search to read and check the text of every loose hit, which for a
// common word in the largest dictionary is several megabytes a query.
//
// The index is a cache: whatever happens to it or to the dictionary file, a
// search answers as a fresh build would, or asks for a build first.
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
class FullTextIndex {
public:
    explicit FullTextIndex(Database& db);
    ~FullTextIndex();
    FullTextIndex(const FullTextIndex&) = delete;
    FullTextIndex& operator=(const FullTextIndex&) = delete;

    // Typed text shorter than this, once folded, is refused: the trigram
    // index cannot look for it.
    static constexpr int kMinLetters = 3;
    static bool longEnough(const QString& text);

    // The entries the change log keeps; an index further behind is built anew.
    static constexpr int kLogEntries = 50000;

    // The index file of a database that can be written.
    static QString indexPathFor(const QString& databasePath);

    // Whether the table's index must be built before it can be searched:
    // it was never built, is stale beyond catching up, or was found damaged
    // (and dropped).
    bool needsBuild(const QString& table, bool loose);

    // Builds the table's index anew, in one transaction. progress gets the
    // rows done and the rows in all, and returns false to cancel; a cancelled
    // build leaves the index as it was and returns false. Raises while a
    // save holds the database's write transaction.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    bool build(const QString& table, bool loose, const Progress& progress = {});

    struct Hit {
        qint64 id;
        QString vag;
        QString tarjome;
    };
    // The ids of the entries of the table whose tarjome contains the text, in
    // no particular order. The text is folded as the index is (loosely or
    // not), with control characters and blanks trimmed at its ends. Takes in
    // the changes logged since the last search first; raises when the index
    // needs a build or the text is too short.
    std::vector<qint64> searchIds(const QString& table, const QString& text, bool loose);
    // The same entries read from the table, in zvag, id order.
    std::vector<Hit> search(const QString& table, const QString& text, bool loose);

    // The same searches for a caller that builds the index whenever it must
    // be: `build` builds it (showing progress) and returns false when
    // cancelled, and then nothing is returned.
    using Builder = std::function<bool()>;
    std::optional<std::vector<qint64>> searchIds(const QString& table, const QString& text,
                                                 bool loose, const Builder& build);
    std::optional<std::vector<Hit>> search(const QString& table, const QString& text, bool loose,
                                           const Builder& build);

    // The index's size on disk in bytes (0 while it lives in a temporary file).
    qint64 fileSize() const;
    // Whether the index lives in a temporary file for this run.
    bool temporary();

private:
    struct State;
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
    std::optional<std::vector<qint64>> tryIds(const QString& table, const QString& text,
                                              bool loose);
    std::vector<Hit> hitsOf(const QString& table, const std::vector<qint64>& ids);
    template <class Result, class F> Result onIndex(Result whenDamaged, F&& f);

    Database& db_;
    sqlite3* ix_ = nullptr;
    QString path_;  // empty: a temporary index
    QString owner_; // the database file and mode the index was opened for
};

} // namespace lexora
