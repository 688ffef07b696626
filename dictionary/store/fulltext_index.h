#pragma once

#include <QString>
#include <functional>
#include <vector>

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
// Where it lives. The index is several times the size of the text it covers,
// so it is kept out of the dictionary file, in FILE.fulltext beside it,
// attached to the store's connection. For a database that cannot be written
// it is built in a temporary file of SQLite's own, for the run only, and
// nothing is written beside the database.
//
// How it stays in step. The first build puts a change log into the
// dictionary file: a table lexora_changes and, on each dictionary table,
// triggers that log the id of every row inserted, deleted or given a new
// tarjome. Triggers are plain SQL, so every writer of the file logs its
// changes in its own transaction, this program, another instance, an older
// version or any SQLite tool alike, and none of them needs anything of ours
// to write. The index records the last log entry it has taken in; before
// each search it takes in the newer ones (re-reading those rows) and drops
// the log entries every built table has taken in. A file whose log is gone,
// or an index made for another file (a token shared by both tells), is
// rebuilt. Without the log (a read-only file) the index is rebuilt when
// another connection has written to the file since it was built.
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

    // The index file of a database that can be written.
    static QString indexPathFor(const QString& databasePath);

    // Whether the table's index must be built before it can be searched:
    // it was never built, or is stale beyond catching up.
    bool needsBuild(const QString& table, bool loose);

    // Builds the table's index anew, in one transaction. progress gets the
    // rows done and the rows in all, and returns false to cancel; a cancelled
    // build leaves the index as it was and returns false.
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

    // The index's size on disk in bytes (0 while it lives in a temporary file).
    qint64 fileSize() const;

private:
    void attach();
    bool writable() const;
    void installChangeLog();
    QString token();
    void catchUp(const QString& table, bool loose);
    QString prepare(const QString& table, const QString& text, bool loose);
    qint64 logPosition();

    Database& db_;
    QString path_; // empty: a temporary index
    bool attached_ = false;
};

} // namespace lexora
