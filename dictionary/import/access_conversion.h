#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace lexora::import {

// How far a conversion or import has come. Rows are counted over all the
// tables it copies, so done/total is the share of the whole work.
struct Progress {
    QString table;
    qint64 done = 0;
    qint64 total = 0;
};
// Called now and then while rows are copied; returning false cancels, and a
// cancelled conversion changes nothing.
using ProgressFn = std::function<bool(const Progress&)>;

// One dictionary table filled from one Access table. The Access columns are
// given in the order of the dictionary's columns: vag, zvag, tarjome, and for
// ar2fa and fa2ar also flaq and cat.
struct TableMapping {
    QString accessTable;
    QString dictionary;
    QStringList accessColumns;
};

struct TableCount {
    QString dictionary;
    qint64 rows = 0;
};

struct AccessConversion {
    // Where the Access file now lies, beside the new database.
    QString originalKeptAs;
    std::vector<TableCount> rows;
    // Characters libmdb could not convert; each stands as "?" in the text.
    qint64 unconvertedChars = 0;
    QStringList unconvertedPlaces;
};

// The name the Access original is kept under once its dictionary has been
// converted: PATH.access-original, or with -2, -3 ... when that is taken.
QString keptOriginalPath(const QString& databasePath);

// Converts the Access dictionary at `path` (data/Lexora.mdb) into a Lexora
// database in its place: every row of ar2fa, fa2ar, Lisan and Sihah with its
// columns as stored, keys renumbered in the file's order. Access 97 text is
// read in the Arabic code page.
//
// All or nothing: the rows are written to PATH.converting, the counts are
// checked against the Access file, and only then is the original renamed to
// keptOriginalPath() and the new file put in its place. On any failure the
// original stays where it was, the temporary file is removed, and an Error
// says why.
//
// Callers check isAccessFile() before opening the store and call this first;
// the progress function is where a window updates its dialog, lets events
// run, and answers false when the user cancels. The result names the kept
// original, which the user is told about once: the next start finds the
// converted file and never comes here again.
AccessConversion convertAccessDatabase(const QString& path, const ProgressFn& progress = {});

// Why a conversion did not happen, for a caller that words the message in
// its own language. In every case nothing was changed.
struct ConversionProblem {
    enum class Kind {
        Damaged,   // the Access file could not be read, or crossed a limit
        Cancelled, // the progress function answered false
        Other,     // the new database could not be written, and the like
    };
    Kind kind;
    QString detail; // the English message convertAccessDatabase throws
};
std::optional<ConversionProblem>
tryConvertAccessDatabase(const QString& path, const ProgressFn& progress, AccessConversion& result);

// The same conversion with the tables named by the caller, for Access files
// whose dictionaries are kept under other names. Dictionaries not named stay
// empty.
AccessConversion convertAccessFile(const QString& path, const std::vector<TableMapping>& tables,
                                   int jet3CodePage, const ProgressFn& progress = {});

struct AccessTableImport {
    qint64 rows = 0;
    qint64 unconvertedChars = 0;
    QStringList unconvertedPlaces;
};

// Adds the rows of one table of any Access file to a dictionary of an
// existing Lexora database: the headword and translation columns become vag
// and tarjome, zvag is folded from the headword, flaq and cat stay Null.
// With `replace` the dictionary is emptied first. One transaction: a failure
// writes nothing.
AccessTableImport importAccessTable(const QString& accessPath, const QString& table,
                                    const QString& headwordColumn, const QString& translationColumn,
                                    const QString& databasePath, const QString& dictionary,
                                    bool replace, int jet3CodePage = 0,
                                    const ProgressFn& progress = {});

} // namespace lexora::import
