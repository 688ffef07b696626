#include "dictionary/import/access_conversion.h"

#include "dictionary/folding.h"
#include "dictionary/import/access_file.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/text_integrity.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sqlite3.h>

namespace lexora::import {

namespace {

// The code page Arabic and Persian text was written in on Windows; Access 97
// files keep their text in it without saying so reliably.
constexpr int kArabicCodePage = 1256;
constexpr qint64 kProgressStep = 512;
// Keeps the error short when many rows fail to convert.
constexpr int kPlacesKept = 5;

void report(const ProgressFn& progress, const QString& table, qint64 done, qint64 total) {
    if (progress && !progress(Progress{table, done, total}))
        throw Error(QStringLiteral("The conversion was cancelled."));
}

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

std::optional<qint64> integerOf(const QString& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (ok)
        return n;
    // Access writes a whole number kept in a floating column as "1.0" or
    // "1.00000000000000000".
    const double d = text.toDouble(&ok);
    if (ok && d == double(qint64(d)))
        return qint64(d);
    return std::nullopt;
}

// Copies the mapped tables into `target`, an open, empty Lexora database,
// inside the caller's transaction. Checks each table's rows against the
// count the Access file records and the count the database then holds.
void copyTables(AccessFile& source, Database& target, const std::vector<TableMapping>& tables,
                const ProgressFn& progress, AccessConversion& result) {
    qint64 total = 0;
    for (const TableMapping& m : tables)
        total += source.recordedRowCount(m.accessTable);
    qint64 done = 0;
    report(progress, QString(), 0, total);

    AccessReadReport readReport;
    for (const TableMapping& m : tables) {
        const QString dictionary = checkedDictionary(m.dictionary);
        const bool bilingual = Database::isBilingual(dictionary);
        const int columns = bilingual ? 5 : 3;
        if (m.accessColumns.size() != columns)
            throw Error(QStringLiteral("%1 takes %2 columns, not %3.")
                            .arg(dictionary)
                            .arg(columns)
                            .arg(m.accessColumns.size()));
        // The name is one of the four fixed dictionary names.
        const QByteArray table = '"' + dictionary.toUtf8() + '"';
        Statement insert(
            target.handle(),
            bilingual ? ("INSERT INTO " + table +
                         " (vag, zvag, tarjome, flaq, cat) VALUES (?1, ?2, ?3, ?4, ?5)")
                            .constData()
                      : ("INSERT INTO " + table + " (vag, zvag, tarjome) VALUES (?1, ?2, ?3)")
                            .constData());
        qint64 rows = 0;
        const auto onRow = [&](const std::vector<QString>& v) {
            ++rows;
            const auto place = [&](int column) {
                return QStringLiteral("%1, row %2, column %3")
                    .arg(m.accessTable)
                    .arg(rows)
                    .arg(m.accessColumns[column]);
            };
            checkEntryText(v[0], v[2], QStringLiteral("%1, row %2").arg(m.accessTable).arg(rows));
            insert.reset();
            for (int c = 0; c < 3; ++c)
                insert.bindText(c + 1, v[size_t(c)]);
            for (int c = 3; c < columns; ++c) {
                if (v[size_t(c)].isNull()) {
                    insert.bindNull(c + 1);
                    continue;
                }
                const std::optional<qint64> n = integerOf(v[size_t(c)]);
                if (!n)
                    throw Error(QStringLiteral("%1: \u201C%2\u201D is not a number.")
                                    .arg(place(c), v[size_t(c)]));
                // flaq is a Yes/No mark: any non-zero number means yes.
                insert.bindInt(c + 1, c == 3 ? qint64(*n != 0) : *n);
            }
            const int rc = sqlite3_step(insert.get());
            if (rc != SQLITE_DONE) {
                const QString why = QString::fromUtf8(sqlite3_errmsg(target.handle()));
                sqlite3_reset(insert.get());
                if (why.contains(QLatin1String("headword_length")))
                    throw Error(QStringLiteral("%1: the headword is longer than the 255 characters "
                                               "the database takes.")
                                    .arg(place(0)),
                                rc);
                throw Error(
                    QStringLiteral("%1: the database refused the row: %2").arg(place(0), why), rc);
            }
            ++done;
            if (done % kProgressStep == 0)
                report(progress, dictionary, done, total);
        };
        const qint64 read = source.readRows(m.accessTable, m.accessColumns, onRow, &readReport);
        const qint64 recorded = source.recordedRowCount(m.accessTable);
        Statement count(target.handle(), ("SELECT count(*) FROM " + table).constData());
        count.step();
        const qint64 written = sqlite3_column_int64(count.get(), 0);
        if (read != recorded || written != read)
            throw Error(QStringLiteral("The table %1 records %2 rows; %3 were read and %4 written.")
                            .arg(m.accessTable)
                            .arg(recorded)
                            .arg(read)
                            .arg(written));
        result.rows.push_back(TableCount{dictionary, written});
        report(progress, dictionary, done, total);
    }
    result.unconvertedChars = readReport.unconvertedChars;
    result.unconvertedPlaces = readReport.unconvertedPlaces;
}

} // namespace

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
            AccessFile source(path, jet3CodePage);
            QStringList missing;
            for (const TableMapping& m : tables)
                if (!source.hasTable(m.accessTable))
                    missing << m.accessTable;
            if (!missing.isEmpty())
                throw Error(
                    QStringLiteral("it has no table %1").arg(missing.join(QStringLiteral(", "))));
            // A file of that name can only be left from a conversion that died.
            removeDatabaseFiles(temp);
            Database::create(temp);
            Database target;
            target.open(temp);
            Transaction tx(target);
            copyTables(source, target, tables, progress, result);
            tx.commit();
        }
        if (QFileInfo::exists(temp + QStringLiteral("-wal")))
            throw Error(QStringLiteral("the new database was not closed cleanly"));
        // The new file takes the place of the old one, and its permissions.
        QFile::setPermissions(temp, QFile::permissions(path));
        result.originalKeptAs = keptOriginalPath(path);
        if (!QFile::rename(path, result.originalKeptAs))
            throw Error(QStringLiteral("it cannot be renamed to %1").arg(result.originalKeptAs));
        if (!QFile::rename(temp, path)) {
            QFile::rename(result.originalKeptAs, path);
            throw Error(QStringLiteral("the new database cannot be put in its place"));
        }
    } catch (const Error& e) {
        removeDatabaseFiles(temp);
        throw Error(
            QStringLiteral("The Access database %1 was not converted and is left as it was: %2")
                .arg(path, e.message()),
            e.engineCode());
    }
    if (result.unconvertedPlaces.size() > kPlacesKept)
        result.unconvertedPlaces = result.unconvertedPlaces.mid(0, kPlacesKept);
    return result;
}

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

AccessTableImport importAccessTable(const QString& accessPath, const QString& table,
                                    const QString& headwordColumn, const QString& translationColumn,
                                    const QString& databasePath, const QString& dictionary,
                                    bool replace, int jet3CodePage, const ProgressFn& progress) {
    AccessFile source(accessPath, jet3CodePage);
    EntryBatch batch(databasePath, dictionary, replace);
    const qint64 total = source.recordedRowCount(table);
    AccessReadReport readReport;
    report(progress, table, 0, total);
    qint64 rows = 0;
    const auto onRow = [&](const std::vector<QString>& v) {
        ++rows;
        try {
            batch.add(v[0], v[1]);
        } catch (const Error& e) {
            throw Error(QStringLiteral("%1, row %2: %3; nothing was imported.")
                            .arg(table)
                            .arg(rows)
                            .arg(e.message()),
                        e.engineCode());
        }
        if (rows % kProgressStep == 0)
            report(progress, table, rows, total);
    };
    const qint64 read =
        source.readRows(table, {headwordColumn, translationColumn}, onRow, &readReport);
    if (read != total)
        throw Error(
            QStringLiteral("The table %1 records %2 rows but %3 were read; nothing was imported.")
                .arg(table)
                .arg(total)
                .arg(read));
    report(progress, table, rows, total);
    batch.commit();
    return AccessTableImport{read, readReport.unconvertedChars, readReport.unconvertedPlaces};
}

} // namespace lexora::import
