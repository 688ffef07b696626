#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lexora {

class Database;

// Full-text search in translations and definitions, over a folded copy of
// each entry's tarjome, kept by the database's engine (Engine::openFullText):
// SQLite's in a file of its own beside the dictionary (sqlite_fulltext.h).
//
// Each way of matching has an index of its own, built the first time it is
// used: the plain one over myzip of the text, the loose one over looseKey of
// that. A search finds the entries whose folded tarjome holds the folded
// typed text, exactly as it is, whatever engine keeps the index.
//
// The index is a cache: whatever happens to it or to the dictionary, a
// search answers as a fresh build would, or asks for a build first.
//
// The rules every engine's index keeps are written here once: which texts may
// be searched, how a text is folded, the dictionaries' names, no build inside
// a save, and the searches that build whenever they must.
class FullTextIndex {
public:
    virtual ~FullTextIndex() = default;
    FullTextIndex(const FullTextIndex&) = delete;
    FullTextIndex& operator=(const FullTextIndex&) = delete;

    // The index the engine of the open database `db` keeps for it. It follows
    // the connection when that is opened again on another file or mode, and
    // must not outlive it.
    static std::unique_ptr<FullTextIndex> open(Database& db);

    // Typed text shorter than this, once folded, is refused: a trigram index
    // cannot look for it.
    static constexpr int kMinLetters = 3;
    static bool longEnough(const QString& text);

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
    // the changes made since the last search first; raises when the index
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
    virtual qint64 fileSize() const = 0;
    // Whether the index lives in a temporary place for this run.
    virtual bool temporary() = 0;

protected:
    explicit FullTextIndex(Database& db) : db_(db) {}

    // What an index holds of an entry's tarjome.
    static QString folded(const QString& tarjome, bool loose);
    // What it is asked for: the typed text, control characters and blanks
    // trimmed at its ends, folded the same way.
    static QString foldedQuery(const QString& typed, bool loose);

    // What an engine's index does; `table` is always one of the dictionaries.
    // An index found damaged on the way is dropped, and then needs a build.
    virtual bool mustBuild(const QString& table, bool loose) = 0;
    // Called outside any transaction of the database.
    virtual bool buildTable(const QString& table, bool loose, const Progress& progress) = 0;
    // The ids of the entries whose folded tarjome holds `text` (a foldedQuery
    // of kMinLetters or more), after taking in the changes made since the
    // last search; nothing when the index must be built first.
    virtual std::optional<std::vector<qint64>> idsHolding(const QString& table, const QString& text,
                                                          bool loose) = 0;
    // The entries of the table with these ids, in zvag, id order.
    virtual std::vector<Hit> hitsOf(const QString& table, const std::vector<qint64>& ids) = 0;

    Database& db_;

private:
    std::optional<std::vector<qint64>> tryIds(const QString& table, const QString& text,
                                              bool loose);
};

} // namespace lexora
