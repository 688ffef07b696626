#include "dictionary/store/schema.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/file_trouble.h"
#include "dictionary/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

namespace lexora::schema {

namespace {

void rekeyAllTables(Database& db) {
    for (const DictionaryKindInfo& info : kDictionaryKinds) {
        const QByteArray table = '"' + tableName(info.kind).toUtf8() + '"';
        try {
            checkTable(db, tableName(info.kind));
        } catch (const Error&) {
            continue; // reading that table says what is wrong with it
        }
        Statement read(
            db, ("SELECT id, vag, zvag FROM " + table + " WHERE vag IS NOT NULL").constData());
        Statement write(db, ("UPDATE " + table + " SET zvag=?2 WHERE id=?1").constData());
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
    const auto storedVersion = [&db] {
        Statement st(db, "PRAGMA user_version");
        st.step();
        return st.integer(0);
    };
    // 0: written before the version was recorded, by an unknown folding.
    qint64 version = storedVersion();
    if (version > kFoldingVersion)
        throw Error(lexora::tr("%1 was keyed by a newer version of Lexora (key folding %2; "
                               "this version knows %3). Open it with that version.")
                        .arg(QDir::toNativeSeparators(db.path()))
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
            db.exec(("PRAGMA user_version=" + QByteArray::number(kFoldingVersion)).constData());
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
    if (QFileInfo::exists(path))
        throw Error(lexora::tr("%1 already exists.").arg(path));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        QString why =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw Error(lexora::tr("Cannot create %1: %2").arg(path, why), rc);
    }
    // Opening reads every table whole; 16 KiB pages read a dictionary with a
    // quarter of the reads 4 KiB pages take, and still write little per post.
    // Column order matters: a row is appended as values given to the columns
    // in order. A headword longer than a line of text is refused, as the
    // dictionaries' original format refused it.
    static const char* const kSchema = R"sql(
PRAGMA page_size=16384;
BEGIN;
CREATE TABLE ar2fa (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT, flaq BOOLEAN, cat INTEGER);
CREATE INDEX ar2fa_zvag ON ar2fa (zvag);
CREATE TABLE fa2ar (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT, flaq BOOLEAN, cat INTEGER);
CREATE INDEX fa2ar_zvag ON fa2ar (zvag);
CREATE TABLE Lisan (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT);
CREATE INDEX Lisan_zvag ON Lisan (zvag);
CREATE TABLE Sihah (id INTEGER PRIMARY KEY,
  vag TEXT CONSTRAINT headword_length CHECK (length(vag) <= 255),
  zvag TEXT, tarjome TEXT);
CREATE INDEX Sihah_zvag ON Sihah (zvag);
COMMIT;
PRAGMA journal_mode=WAL;
)sql";
    // The keys of a new file are made by this version of the folding.
    const QByteArray stamp = "PRAGMA user_version=" + QByteArray::number(kFoldingVersion);
    char* msg = nullptr;
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, stamp.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        QString text = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
        sqlite3_free(msg);
        const FileTrouble trouble = classifyFileTrouble(rc, sqlite3_system_errno(db));
        if (trouble == FileTrouble::DiskFull || trouble == FileTrouble::IoError)
            text = describeFileTrouble(trouble, QFileInfo(path).absolutePath(), text).chopped(1);
        sqlite3_close(db);
        QFile::remove(path);
        throw Error(lexora::tr("Cannot create %1: %2").arg(path, text), rc);
    }
    sqlite3_close(db);
}

void checkTable(Database& db, const QString& name) {
    if (!isKnownTable(name))
        throw Error(lexora::tr("There is no dictionary named %1.").arg(name));
    if (!db.isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    {
        Statement st(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1");
        st.bindText(1, name);
        st.step();
        if (st.integer(0) == 0)
            throw Error(lexora::tr("The database has no table %1.").arg(name));
    }
    QStringList needed = {QStringLiteral("vag"), QStringLiteral("zvag"), QStringLiteral("tarjome")};
    if (isBilingualTable(name))
        needed << QStringLiteral("flaq") << QStringLiteral("cat");
    {
        Statement st(db, "SELECT name FROM pragma_table_info(?1)");
        st.bindText(1, name);
        QStringList have;
        while (st.step())
            have << st.text(0);
        for (const QString& c : needed)
            if (!have.contains(c))
                throw Error(lexora::tr("The table %1 has no column %2.").arg(name, c));
    }
    {
        // The rows come in the order of the folded key, which the table
        // must keep an index on.
        Statement st(db, "SELECT count(*) FROM pragma_index_list(?1) AS l "
                         "WHERE (SELECT name FROM pragma_index_info(l.name) WHERE seqno=0)='zvag'");
        st.bindText(1, name);
        st.step();
        if (st.integer(0) == 0)
            throw Error(lexora::tr("The table %1 has no index on zvag.").arg(name));
    }
}

namespace {

QByteArray quotedTable(const QString& table) {
    if (!isKnownTable(table))
        throw Error(lexora::tr("There is no dictionary %1.").arg(table));
    return '"' + table.toUtf8() + '"';
}

} // namespace

void emptyTable(Database& db, const QString& table) {
    db.exec(("DELETE FROM " + quotedTable(table)).constData());
}

Statement appendStatement(Database& db, const QString& table, bool withMarks) {
    const QByteArray name = quotedTable(table);
    return Statement(
        db,
        withMarks
            ? ("INSERT INTO " + name +
               " (vag, zvag, tarjome, flaq, cat) VALUES (?1, ?2, ?3, ?4, ?5)")
                  .constData()
            : ("INSERT INTO " + name + " (vag, zvag, tarjome) VALUES (?1, ?2, ?3)").constData());
}

Statement firstWithKeyStatement(Database& db, const QString& table) {
    return Statement(db, ("SELECT id, tarjome FROM " + quotedTable(table) +
                          " WHERE zvag = ?1 ORDER BY id LIMIT 1")
                             .constData());
}

Statement setTranslationStatement(Database& db, const QString& table) {
    return Statement(
        db, ("UPDATE " + quotedTable(table) + " SET tarjome = ?2 WHERE id = ?1").constData());
}

void setPageCacheKiB(Database& db, int kib) {
    db.exec(("PRAGMA cache_size=-" + QByteArray::number(kib)).constData());
}

qint64 rowCount(Database& db, const QString& table) {
    Statement count(db, ("SELECT count(*) FROM " + quotedTable(table)).constData());
    count.step();
    return count.integer(0);
}

} // namespace lexora::schema
