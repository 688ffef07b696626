/*
 * Turns an Access file into a Lexora database standing under the same name, or adds one Access
 * table to a dictionary of a given database. Both drive readAccessInChild, whose callbacks deliver
 * the recorded counts, the rows and the table ends, and both throw when the counts disagree. A
 * conversion fills a temporary database in one transaction, closes it, sets the original aside and
 * only then moves the new file in. An import gathers its rows in an EntryBatch that is committed
 * last. A progress function that returns false stops either one.
 */
#include "dictionary/import/access_conversion.h"

#include "dictionary/atomic_file.h"
#include "dictionary/folding.h"
#include "dictionary/import/access_file.h"
#include "dictionary/import/access_reader.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/schema.h"
#include "dictionary/text_integrity.h"
#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace lexora::import {

namespace {

// The code page Arabic and Persian text was written in on Windows; Access 97
// files keep their text in it without saying so reliably.
constexpr int kArabicCodePage = 1256;
// Rows between two progress reports; the callbacks test the row count against it, so a table of
// 300 rows reports only at its start and end.
constexpr qint64 kProgressStep = 512;
// Keeps the error short when many rows fail to convert.
constexpr int kPlacesKept = 5;

// An empty progress function means nobody is watching and the work goes on. A false answer becomes
// an exception, which unwinds through the callbacks and leaves the open transaction or batch
// uncommitted.
void report(const ProgressFn& progress, const QString& table, qint64 done, qint64 total) {
    if (progress && !progress(Progress{table, done, total}))
        throw CancelledError(lexora::tr("The conversion was cancelled."));
}

// Takes SQLite's side files along with the database, since a journal or write-ahead log left
// behind could be applied to a new database of the same name. A file that does not exist is passed
// over.
void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Reads whole numbers only. The integer parse comes first because a double cannot hold every
// 64-bit value exactly.
std::optional<qint64> integerOf(const QString& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n;
    // Access writes a whole number kept in a floating column as "1.0" or
    // "1.00000000000000000".
    const double d = text.toDouble(&ok);
    // "1.0" gives 1.0, equal to its integer part, and returns 1; "1.5" is cut to 1, differs, and
    // returns nothing.
    if (ok && d == double(qint64(d)))
        return qint64(d);
    return std::nullopt;
}

// Copies the mapped tables into `target`, an open, empty Lexora database,
// inside the caller's transaction, from a reader process. Checks each
// table's rows against the count the Access file records and the count the
// database then holds.
void copyTables(const QString& path, int jet3CodePage, Database& target,
                const std::vector<TableMapping>& tables, const ProgressFn& progress,
                AccessConversion& result) {
    // One entry per mapped table, in the order of the mappings and the requests, so the table
    // index the callbacks receive fits all three lists.
    struct Copy {
        QString dictionary;
        int columns = 0;
        Statement insert;
        qint64 rows = 0;
    };
    std::vector<Copy> copies;
    std::vector<AccessTableRequest> requests;
    for (const TableMapping& m : tables) {
        Copy c;
        c.dictionary = checkedDictionary(m.dictionary);
        const bool bilingual = isBilingualTable(c.dictionary);
        // Three text columns, and for a bilingual table two number columns after them.
        c.columns = bilingual ? 5 : 3;
        // The row callback indexes values and column names up to this count, so a mapping of
        // another length has to stop here.
        if (m.accessColumns.size() != c.columns)
            throw Error(lexora::tr("%1 takes %2 columns, not %3.")
                            .arg(c.dictionary)
                            .arg(c.columns)
                            .arg(m.accessColumns.size()));
        c.insert = schema::appendStatement(target, c.dictionary, bilingual);
        copies.push_back(std::move(c));
        requests.push_back(AccessTableRequest{m.accessTable, m.accessColumns});
    }

    std::vector<qint64> recorded;
    qint64 total = 0;
    qint64 done = 0;
    QString current;
    AccessReadCallbacks callbacks;
    callbacks.onRecordedCounts = [&](const std::vector<qint64>& counts) {
        recorded = counts;
        for (qint64 n : counts)
            total += n;
        report(progress, QString(), 0, total);
    };
    callbacks.onRow = [&](int t, const std::vector<QString>& v) {
        Copy& c = copies[size_t(t)];
        const TableMapping& m = tables[size_t(t)];
        // Remembered for keepGoing, which is called without a table index.
        current = c.dictionary;
        const qint64 rows = ++c.rows;
        const auto place = [&](int column) {
            return lexora::tr("%1, row %2, column %3")
                .arg(m.accessTable)
                .arg(rows)
                .arg(m.accessColumns[column]);
        };
        checkEntryText(v[0], v[2], lexora::tr("%1, row %2").arg(m.accessTable).arg(rows));
        Statement& insert = c.insert;
        // SQLite takes new bindings only after a statement that has run is reset.
        insert.reset();
        for (int col = 0; col < 3; ++col)
            insert.bindText(col + 1, v[size_t(col)]);
        for (int col = 3; col < c.columns; ++col) {
            // A missing number stays NULL; passed to integerOf, it would be refused as not a
            // number.
            if (v[size_t(col)].isNull()) {
                insert.bindNull(col + 1);
                continue;
            }
            const std::optional<qint64> n = integerOf(v[size_t(col)]);
            if (!n)
                throw Error(lexora::tr("%1: \u201C%2\u201D is not a number.")
                                .arg(place(col), v[size_t(col)]));
            // flaq is a Yes/No mark: any non-zero number means yes.
            insert.bindInt(col + 1, col == 3 ? qint64(*n != 0) : *n);
        }
        try {
            insert.run();
        } catch (const Error& e) {
            const QString& why = e.message();
            const int rc = e.engineCode();
            // The constraint is recognised by its name within the engine's message, so renaming it
            // in the schema would lose this clearer wording.
            if (why.contains(QLatin1String("headword_length")))
                throw Error(lexora::tr("%1: the headword is longer than the 255 characters "
                                       "the database takes.")
                                .arg(place(0)),
                            rc);
            throw Error(lexora::tr("%1: the database refused the row: %2").arg(place(0), why), rc);
        }
        ++done;
        if (done % kProgressStep == 0)
            report(progress, c.dictionary, done, total);
    };
    // Compares the count the Access file records, the rows the reader says it read, the rows
    // received here and the rows now in the table. A table without a recorded count gets -1, which
    // no real count equals, so it fails too.
    callbacks.onTableEnd = [&](int t, qint64 read) {
        Copy& c = copies[size_t(t)];
        const qint64 written = schema::rowCount(target, c.dictionary);
        const qint64 expected = size_t(t) < recorded.size() ? recorded[size_t(t)] : -1;
        if (read != expected || written != read || c.rows != read)
            throw Error(lexora::tr("The table %1 records %2 rows; %3 were read and %4 written.")
                            .arg(tables[size_t(t)].accessTable)
                            .arg(expected)
                            .arg(read)
                            .arg(written));
        result.rows.push_back(TableCount{c.dictionary, written});
        report(progress, c.dictionary, done, total);
    };
    // The window's dialog stays live while the reader works.
    callbacks.keepGoing = [&] { return !progress || progress(Progress{current, done, total}); };

    AccessReadReport readReport;
    readAccessInChild(path, jet3CodePage, requests, true, callbacks, &readReport);
    // Each finished table adds one count, so fewer counts than copies means some table never
    // reached its end.
    if (result.rows.size() != copies.size())
        throw Error(lexora::tr("the reader did not read every table"));
    result.unconvertedChars = readReport.unconvertedChars;
    result.unconvertedPlaces = readReport.unconvertedPlaces;
}

} // namespace

// Finds a free name, so an original kept earlier is not overwritten: the first is
// "x.access-original", the next "x.access-original-2".
QString keptOriginalPath(const QString& databasePath) {
    const QString base = databasePath + QStringLiteral(".access-original");
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + u'-' + QString::number(n);
    return candidate;
}

AccessConversion convertAccessFile(const QString& path, const std::vector<TableMapping>& tables,
                                   int jet3CodePage, const ProgressFn& progress) {
    const QString temp = path + QStringLiteral(".converting");
    AccessConversion result;
    try {
        {
            // This inner block ends the transaction and closes the database before the file is
            // looked at and moved.
            if (!isAccessFile(path))
                throw Error(lexora::tr("it is not an Access database"));
            // A file of that name can only be left from a conversion that died.
            removeDatabaseFiles(temp);
            schema::create(temp);
            Database target;
            schema::open(target, temp);
            Transaction tx(target);
            copyTables(path, jet3CodePage, target, tables, progress, result);
            tx.commit();
        }
        // A clean last close removes the write-ahead log. Only the main file is moved, so rows
        // still in a log would be left behind.
        if (QFileInfo::exists(temp + QStringLiteral("-wal")))
            throw Error(lexora::tr("the new database was not closed cleanly"));
        // The new file takes the place of the old one, and its permissions.
        struct stat st {};
        // Read before the original is renamed, while the path still leads to it; 0644 serves when
        // it cannot be read.
        const unsigned mode =
            ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0644;
        result.originalKeptAs = keptOriginalPath(path);
        if (!QFile::rename(path, result.originalKeptAs))
            throw Error(lexora::tr("it cannot be renamed to %1").arg(result.originalKeptAs));
        try {
            moveIntoPlace(temp, path, mode);
        } catch (const Error&) {
            // The original goes back under its own name before the error travels on to the outer
            // handler, which removes the temporary database.
            QFile::rename(result.originalKeptAs, path);
            throw;
        }
    } catch (const Error& e) {
        removeDatabaseFiles(temp);
        const QString text =
            lexora::tr("The Access database %1 was not converted and is left as it was: %2")
                .arg(path, e.message());
        // The kind survives the added words: the window names it in its language.
        if (dynamic_cast<const AccessReadError*>(&e))
            throw AccessReadError(text, e.engineCode());
        if (dynamic_cast<const CancelledError*>(&e))
            throw CancelledError(text);
        throw Error(text, e.engineCode());
    }
    // Only the list of places is cut; the count of unconverted characters stays complete.
    if (result.unconvertedPlaces.size() > kPlacesKept)
        result.unconvertedPlaces = result.unconvertedPlaces.mid(0, kPlacesKept);
    return result;
}

// The column order matters: copyTables binds by position, taking the first three as text, the
// fourth as the yes/no mark and the fifth as a number.
AccessConversion convertAccessDatabase(const QString& path, const ProgressFn& progress) {
    const QStringList marked = {QStringLiteral("vag"), QStringLiteral("zvag"),
                                QStringLiteral("tarjome"), QStringLiteral("flaq"),
                                QStringLiteral("cat")};
    const QStringList plain = marked.mid(0, 3);
    const std::vector<TableMapping> tables = {
        {QStringLiteral("ar2fa"), QStringLiteral("ar2fa"), marked},
        {QStringLiteral("fa2ar"), QStringLiteral("fa2ar"), marked},
        {QStringLiteral("Lisan"), QStringLiteral("Lisan"), plain},
        {QStringLiteral("Sihah"), QStringLiteral("Sihah"), plain},
    };
    return convertAccessFile(path, tables, kArabicCodePage, progress);
}

// The two special errors are caught before Error, their base, which would otherwise swallow them
// as Other. The result is assigned only when the conversion succeeds.
std::optional<ConversionProblem> tryConvertAccessDatabase(const QString& path,
                                                          const ProgressFn& progress,
                                                          AccessConversion& result) {
    try {
        result = convertAccessDatabase(path, progress);
        return std::nullopt;
    } catch (const AccessReadError& e) {
        return ConversionProblem{ConversionProblem::Kind::Damaged, e.message()};
    } catch (const CancelledError& e) {
        return ConversionProblem{ConversionProblem::Kind::Cancelled, e.message()};
    } catch (const Error& e) {
        return ConversionProblem{ConversionProblem::Kind::Other, e.message()};
    }
}

AccessTableImport importAccessTable(const QString& accessPath, const QString& table,
                                    const QString& headwordColumn, const QString& translationColumn,
                                    const QString& databasePath, const QString& dictionary,
                                    bool replace, int jet3CodePage, const ProgressFn& progress) {
    EntryBatch batch(databasePath, dictionary, replace);
    qint64 total = 0;
    qint64 rows = 0;
    // Stays -1 if the table's end is never reported, so even a table recorded as having 0 rows
    // then fails the check below.
    qint64 read = -1;
    AccessReadCallbacks callbacks;
    callbacks.onRecordedCounts = [&](const std::vector<qint64>& counts) {
        // One table is requested, so its count is the first.
        total = counts.empty() ? 0 : counts.front();
        report(progress, table, 0, total);
    };
    callbacks.onRow = [&](int, const std::vector<QString>& v) {
        ++rows;
        try {
            batch.add(v[0], v[1]);
        } catch (const Error& e) {
            throw Error(lexora::tr("%1, row %2: %3; nothing was imported.")
                            .arg(table)
                            .arg(rows)
                            .arg(e.message()),
                        e.engineCode());
        }
        if (rows % kProgressStep == 0)
            report(progress, table, rows, total);
    };
    callbacks.onTableEnd = [&](int, qint64 n) { read = n; };
    callbacks.keepGoing = [&] { return !progress || progress(Progress{table, rows, total}); };
    AccessReadReport readReport;
    readAccessInChild(accessPath, jet3CodePage,
                      {AccessTableRequest{table, {headwordColumn, translationColumn}}}, false,
                      callbacks, &readReport);
    if (read != total || rows != read)
        throw Error(
            lexora::tr("The table %1 records %2 rows but %3 were read; nothing was imported.")
                .arg(table)
                .arg(total)
                .arg(read));
    // This last report can still cancel by throwing, so it has to come before the commit.
    report(progress, table, rows, total);
    batch.commit();
    return AccessTableImport{read, readReport.unconvertedChars, readReport.unconvertedPlaces};
}

} // namespace lexora::import
