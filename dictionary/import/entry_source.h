#pragma once

#include "dictionary/import/access_conversion.h"
#include "dictionary/import/text_transfer.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lexora::import {

// A dictionary file read one entry at a time, whatever its format, so an
// import never needs the whole file in memory.
class EntrySource {
public:
    virtual ~EntrySource() = default;

    // Fills `out` with the next entry and returns true, or returns false at
    // the end. A damaged input throws an Error that names the file and the
    // place in it. `out.line` is the place the entry came from, in the unit
    // place() words.
    virtual bool next(TextEntry& out) = 0;

    // How far the reading is, for a progress bar, in any unit (bytes, entries);
    // total() is 0 when it is not known.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;

    // What the format holds that a plain entry cannot, counted for the summary
    // (for example {"entries of a picture type", 3}).
    virtual std::vector<std::pair<QString, qint64>> skipped() const { return {}; }

    // Where an entry came from, for a message: "line 12" in a text file.
    virtual QString place(qint64 at) const { return QStringLiteral("line %1").arg(at); }

    // The file the entries come from, which messages name; empty for entries
    // that come from no file.
    virtual QString fileName() const { return {}; }
};

// The file formats an import reads.
enum class Format { Tsv, StarDict, Dsl, OpenIti };

// The format a file is in, from its name and its first bytes; nothing when it
// is none of them.
std::optional<Format> detectFormat(const QString& path);

struct SourceOptions {
    bool header = false; // a TSV file's first line names its columns
    // A TSV file's first line that looks like column names (two fields of
    // Latin letters only) is read as an entry instead of refused.
    bool force = false;
};

// The reader of `path` in `format`. Throws an Error naming the file when it
// cannot be opened.
std::unique_ptr<EntrySource> openSource(Format format, const QString& path,
                                        const SourceOptions& options = {});

struct ImportSummary {
    qint64 added = 0;          // new entries
    qint64 merged = 0;         // entries added to an existing headword (--merge)
    qint64 latinHeadwords = 0; // headwords in Latin letters only
    std::vector<std::pair<QString, qint64>> skipped; // from the source
};

// Reads `source` to its end into the dictionary, all or nothing, one entry
// at a time: memory holds one entry and the prepared statements, whatever
// the file's size (with `sync`, the two bilingual tables as a post needs
// them). Every failure throws an Error that ends in "nothing was imported."
// and names the file and the place when it has them; so does a refusal of
// headwords that look like the other language of ar2fa/fa2ar's pair, which
// options.force overrides (see languageMismatch).
ImportSummary importFrom(const QString& databasePath, const QString& dictionary,
                         EntrySource& source, const ImportOptions& options,
                         const ProgressFn& progress = {});

// The counts of headwords the language check decides by.
struct HeadwordScripts {
    qint64 arabicScript = 0; // with a letter of the Arabic script
    qint64 persianOnly = 0;  // with a letter only Persian uses (پ چ ژ گ ی ک)
    qint64 arabicOnly = 0;   // with a letter Persian does not use (ة ي ك ى)
    qint64 latinOnly = 0;    // with letters, all of them Latin
    void count(QStringView headword);
};

// Why headwords so counted do not belong in `dictionary` (ar2fa: most carry
// letters only Persian uses; fa2ar: none does, and Arabic-only letters
// appear), or an empty text when they may go in. Lisan and Sihah are never
// refused.
QString languageMismatch(const QString& dictionary, const HeadwordScripts& scripts);

} // namespace lexora::import
