#include "dictionary/store/schema.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/engine.h"
#include "dictionary/store/file_trouble.h"
#include "dictionary/store/plain/file_checks.h"
#include "dictionary/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace lexora::schema {

namespace {

void rekeyAllTables(Database& db) {
    for (const DictionaryKindInfo& info : kDictionaryKinds) {
        const QString table = tableName(info.kind);
        try {
            checkTable(db, table);
        } catch (const Error&) {
            continue; // reading that table says what is wrong with it
        }
        const Engine& engine = db.engine();
        Statement read(
            db, engine.tableSql(TableSql::SelectKeys, table, info.bilingual, false).constData());
        Statement write(
            db, engine.tableSql(TableSql::SetKey, table, info.bilingual, false).constData());
        while (read.step()) {
            const QString key = storedKey(read.text(1));
            if (read.isNull(2) || read.text(2) != key) {
                write.bindInt(1, read.integer(0));
                write.bindText(2, key);
                write.run();
            }
        }
    }
}

void bringKeysUpToDate(Database& db) {
    const auto storedVersion = [&db] { return db.engine().keyVersion(); };
    // 0: written before the version was recorded, by an unknown folding.
    qint64 version = storedVersion();
    if (version > kFoldingVersion)
        throw Error(lexora::tr("%1 was keyed by a newer version of Lexora (key folding %2; "
                               "this version knows %3). Open it with that version.")
                        .arg(db.displayName())
                        .arg(version)
                        .arg(kFoldingVersion));
    if (version == kFoldingVersion || db.isReadOnly())
        return; // a read-only file keeps its keys; look-ups use them as they are
    try {
        Transaction tx(db); // all or nothing: half a re-keying is worse than none
        // Another program may have re-keyed it while this one waited for the lock.
        version = storedVersion();
        if (version < kFoldingVersion) {
            rekeyAllTables(db);
            db.engine().setKeyVersion(kFoldingVersion);
        }
        tx.commit();
    } catch (const Error& e) {
        // A full disk or a locked file must not stop look-ups: the keys stay
        // as stored, and the next open tries again.
        if (classifyFileTrouble(e.engineCode(), 0) == FileTrouble::Other)
            throw;
    }
}

} // namespace

void open(Database& db, const QString& path) {
    db.open(path);
    try {
        bringKeysUpToDate(db);
    } catch (...) {
        db.close();
        throw;
    }
}

void create(const QString& path) {
    engineFor(path)->create(path, kFoldingVersion);
}

void checkTable(Database& db, const QString& name) {
    const std::optional<DictionaryKind> kind = kindOfTable(name);
    if (!kind)
        throw Error(
            QString::fromStdString(plain::unknownDictionary(name.toStdString(), &translated)));
    if (!db.isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    const TableLayout layout = db.engine().layoutOf(name);
    // The rows come in the order of the folded key, which the table must
    // keep an index on; the wording is the one the quick reader gives.
    const std::string problem = plain::tableProblem(
        *kind, layout.exists, layout.columns.join(QLatin1Char('\t')).toStdString(),
        layout.keyIndexed, &translated);
    if (!problem.empty())
        throw Error(QString::fromStdString(problem));
}

namespace {

// The text of a statement on one of the four tables, the name checked
// against them.
QByteArray sqlFor(Database& db, TableSql which, const QString& table) {
    if (!isKnownTable(table))
        throw Error(lexora::tr("There is no dictionary %1.").arg(table));
    return db.engine().tableSql(which, table, isBilingualTable(table), false);
}

} // namespace

void emptyTable(Database& db, const QString& table) {
    db.exec(sqlFor(db, TableSql::DeleteAllRows, table).constData());
}

Statement appendStatement(Database& db, const QString& table, bool withMarks) {
    if (!isKnownTable(table))
        throw Error(lexora::tr("There is no dictionary %1.").arg(table));
    return Statement(
        db, db.engine().tableSql(TableSql::InsertRow, table, withMarks, false).constData());
}

Statement firstWithKeyStatement(Database& db, const QString& table) {
    return Statement(db, sqlFor(db, TableSql::FirstWithKey, table).constData());
}

Statement setTranslationStatement(Database& db, const QString& table) {
    return Statement(db, sqlFor(db, TableSql::SetTranslation, table).constData());
}

void setPageCacheKiB(Database& db, int kib) {
    db.engine().setPageCacheKiB(kib);
}

qint64 rowCount(Database& db, const QString& table) {
    Statement count(db, sqlFor(db, TableSql::CountRows, table).constData());
    count.step();
    return count.integer(0);
}

} // namespace lexora::schema
