#pragma once

#include "dictionary/import/access_conversion.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace lexora {
class Database;
class Statement;
class Transaction;
} // namespace lexora

namespace lexora::import {

// One entry of a plain-text file and the line it came from.
struct TextEntry {
    QString headword;
    QString translation;
    qint64 line = 0;
};

// Reads the plain-text form lexora-cli prints: one entry a line, headword TAB
// translation, UTF-8 with or without a byte-order mark, LF or CRLF line ends,
// fields escaped as the CLI escapes them. The first malformed line stops the
// reading with an Error naming its number and what is wrong with it.
std::vector<TextEntry> parseEntries(const QByteArray& data);
// One line of that form, without its line end, as parseEntries reads it;
// an Error names the line.
TextEntry parseEntryLineBytes(QByteArrayView raw, qint64 line);

struct ImportOptions {
    bool replace = false; // empty the dictionary first
    bool sync = false;    // keep the opposite bilingual dictionary in step
    bool merge = false;   // add to an existing headword instead of doubling it
    bool force = false;   // take headwords that look like the other language's
};

// Adds the entries to a dictionary of the database file in one transaction,
// as importFrom (entry_source.h) does with a file. Returns the number of
// entries added.
qint64 importEntries(const QString& databasePath, const QString& dictionary,
                     const std::vector<TextEntry>& entries, const ImportOptions& options,
                     const ProgressFn& progress = {});

// Writes a dictionary in list order in the form parseEntries reads.
void exportEntries(const QString& databasePath, const QString& dictionary, QIODevice& out);
// The same into a file, which appears whole or not at all.
void exportEntries(const QString& databasePath, const QString& dictionary, const QString& file);

// Appends rows to one dictionary through one prepared statement inside one
// transaction; nothing reaches the file before commit().
class EntryBatch {
public:
    EntryBatch(const QString& databasePath, const QString& dictionary, bool replace);
    ~EntryBatch();
    EntryBatch(const EntryBatch&) = delete;
    EntryBatch& operator=(const EntryBatch&) = delete;

    // Throws an Error with the database's reason when it refuses the row.
    void add(const QString& headword, const QString& translation);
    // With an entry of the same key already there (the first by id), adds
    // the translation's words it lacks to it and returns true; otherwise adds
    // a new row as add() does and returns false.
    bool addOrMerge(const QString& headword, const QString& translation);
    void commit();
    qint64 added() const { return added_; }

private:
    std::unique_ptr<Database> db_;
    std::unique_ptr<Transaction> tx_;
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> find_;
    std::unique_ptr<Statement> update_;
    QString dictionary_;
    qint64 added_ = 0;
};

// `current` with the words of `incoming` it does not name yet appended, each
// after " , ", as the synchronisation appends a headword to the opposite
// dictionary: a word is named when it is one of current's words or one of
// its whole segments. A segment of `incoming` that the word splitter would
// empty (Latin words, punctuation) is taken whole rather than lost.
QString mergedTranslation(const QString& current, const QString& incoming);

// The dictionary's name as the database spells it, or an Error naming the
// four there are. Every table name that reaches SQL has passed through here.
QString checkedDictionary(const QString& name);

} // namespace lexora::import
