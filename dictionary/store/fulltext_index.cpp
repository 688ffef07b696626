#include "dictionary/store/fulltext_index.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/translate.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lexora {

namespace {

const char* const kTables[] = {"ar2fa", "fa2ar", "Lisan", "Sihah"};

// The index's own table of each dictionary table and way of matching.
QByteArray ftTable(const QString& table, bool loose) {
    return "ft_" + table.toUtf8() + (loose ? "_loose" : "_plain");
}

QString checkedTable(const QString& table) {
    if (!Database::isKnownTable(table))
        throw Error(lexora::tr("There is no dictionary named %1.").arg(table));
    return table;
}

// What an index holds of a text, and what it is asked for.
QString indexed(const QString& text, bool loose) {
    return foldForSearch(text, loose);
}

// Rolls back unless committed; never throws from the destructor.
class Work {
public:
    Work(Database& db, const char* begin) : db_(db) { db_.exec(begin); }
    ~Work() {
        if (!done_) {
            try {
                db_.exec("ROLLBACK");
            } catch (const Error&) {
                // A failed rollback leaves SQLite to roll back on close.
            }
        }
    }
    void commit() {
        db_.exec("COMMIT");
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

} // namespace

FullTextIndex::FullTextIndex(Database& db) : db_(db) {}

FullTextIndex::~FullTextIndex() {
    if (attached_ && db_.isOpen()) {
        try {
            db_.exec("DETACH DATABASE fulltext");
        } catch (const Error&) {
            // Closing the connection detaches it anyway.
        }
    }
}

bool FullTextIndex::longEnough(const QString& text) {
    return indexed(trimControls(text), true).size() >= kMinLetters;
}

QString FullTextIndex::indexPathFor(const QString& databasePath) {
    return databasePath + QStringLiteral(".fulltext");
}

bool FullTextIndex::writable() const {
    return !path_.isEmpty();
}

void FullTextIndex::attach() {
    if (attached_)
        return;
    if (!db_.isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    auto attachFile = [this](const QString& file) {
        Statement st(db_, "ATTACH DATABASE ?1 AS fulltext");
        st.bindText(1, file);
        st.run();
    };
    // A database that cannot be written gets a temporary index: nothing is
    // written beside it, and its files are never touched.
    if (!db_.isReadOnly()) {
        const QString file = indexPathFor(db_.path());
        try {
            // The connection opens files without creating them; an empty
            // file is an empty database to SQLite.
            if (!QFileInfo::exists(file)) {
                QFile create(file);
                if (!create.open(QIODevice::WriteOnly))
                    throw Error(create.errorString());
            }
            attachFile(file);
            db_.exec("CREATE TABLE IF NOT EXISTS fulltext.lexora_fulltext_state "
                     "(tbl TEXT PRIMARY KEY, token TEXT NOT NULL, position INTEGER NOT NULL)");
            path_ = file;
        } catch (const Error&) {
            // The folder takes no new file, or the file is not an index.
            try {
                db_.exec("DETACH DATABASE fulltext");
            } catch (const Error&) {
            }
            path_.clear();
        }
    }
    if (path_.isEmpty()) {
        attachFile(QStringLiteral(""));
        db_.exec("CREATE TABLE IF NOT EXISTS fulltext.lexora_fulltext_state "
                 "(tbl TEXT PRIMARY KEY, token TEXT NOT NULL, position INTEGER NOT NULL)");
    }
    attached_ = true;
}

void FullTextIndex::installChangeLog() {
    {
        // Already there: the table, the token and three triggers per table.
        Statement st(db_,
                     "SELECT (SELECT count(*) FROM main.sqlite_master WHERE name IN "
                     "('lexora_changes', 'lexora_fulltext_token')) * 100 + (SELECT count(*) FROM "
                     "main.sqlite_master WHERE type='trigger' AND name LIKE 'lexora\\_changes\\_%' "
                     "ESCAPE '\\')");
        st.step();
        if (st.integer(0) == 200 + 3 * qint64(std::size(kTables)))
            return;
    }
    Work work(db_, "BEGIN IMMEDIATE");
    db_.exec("CREATE TABLE IF NOT EXISTS main.lexora_changes "
             "(seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT NOT NULL, id INTEGER NOT NULL)");
    db_.exec("CREATE TABLE IF NOT EXISTS main.lexora_fulltext_token (token TEXT NOT NULL)");
    db_.exec("INSERT INTO main.lexora_fulltext_token SELECT lower(hex(randomblob(16))) "
             "WHERE NOT EXISTS (SELECT 1 FROM main.lexora_fulltext_token)");
    for (const char* t : kTables) {
        const QByteArray table(t);
        const QByteArray log = "INSERT INTO lexora_changes (tbl, id) VALUES ('" + table + "', ";
        const QByteArray name = "main.lexora_changes_" + table;
        const QByteArray triggers[] = {
            "CREATE TRIGGER IF NOT EXISTS " + name + "_insert AFTER INSERT ON " + table +
                " BEGIN " + log + "NEW.id); END",
            "CREATE TRIGGER IF NOT EXISTS " + name + "_update AFTER UPDATE OF id, tarjome ON " +
                table + " BEGIN " + log + "OLD.id); INSERT INTO lexora_changes (tbl, id) SELECT '" +
                table + "', NEW.id WHERE NEW.id IS NOT OLD.id; END",
            "CREATE TRIGGER IF NOT EXISTS " + name + "_delete AFTER DELETE ON " + table +
                " BEGIN " + log + "OLD.id); END",
        };
        for (const QByteArray& sql : triggers)
            db_.exec(sql.constData());
    }
    work.commit();
}

QString FullTextIndex::token() {
    if (!writable())
        return QStringLiteral("temporary");
    Statement st(db_, "SELECT token FROM main.lexora_fulltext_token");
    return st.step() ? st.text(0) : QString();
}

qint64 FullTextIndex::logPosition() {
    if (!writable())
        return db_.dataVersion();
    Statement st(db_, "SELECT seq FROM main.sqlite_sequence WHERE name='lexora_changes'");
    return st.step() ? st.integer(0) : 0;
}

bool FullTextIndex::needsBuild(const QString& tableName, bool loose) {
    const QString table = checkedTable(tableName);
    attach();
    const QByteArray ft = ftTable(table, loose);
    QString stateToken;
    qint64 position = 0;
    {
        Statement st(db_, "SELECT token, position FROM fulltext.lexora_fulltext_state "
                          "WHERE tbl=?1");
        st.bindUtf8(1, ft);
        if (!st.step())
            return true;
        stateToken = st.text(0);
        position = st.integer(1);
    }
    {
        Statement st(db_, "SELECT count(*) FROM fulltext.sqlite_master WHERE name=?1");
        st.bindUtf8(1, ft);
        st.step();
        if (st.integer(0) == 0)
            return true;
    }
    if (!writable())
        return position != db_.dataVersion();
    {
        // The log, its token and its triggers must all still be there: a
        // writer that dropped any of them may have changed rows unlogged.
        Statement st(db_,
                     "SELECT count(*) FROM main.sqlite_master WHERE name IN ('lexora_changes', "
                     "'lexora_fulltext_token', ?1, ?2, ?3)");
        const QString prefix = QStringLiteral("lexora_changes_") + table;
        st.bindText(1, prefix + QStringLiteral("_insert"));
        st.bindText(2, prefix + QStringLiteral("_update"));
        st.bindText(3, prefix + QStringLiteral("_delete"));
        st.step();
        if (st.integer(0) != 5)
            return true;
    }
    // An index made for another file, or a log that went back (a copy of
    // an older file) cannot be caught up.
    if (stateToken != token() || position > logPosition())
        return true;
    // Catching up rewrites each changed row; past a quarter of the table
    // (an import that replaced it, say) building anew is quicker.
    Statement pending(
        db_, ("SELECT (SELECT count(*) FROM main.lexora_changes WHERE tbl=?1 AND seq > ?2),"
              " (SELECT count(*) FROM main." +
              table.toUtf8() + ")")
                 .constData());
    pending.bindText(1, table);
    pending.bindInt(2, position);
    pending.step();
    return pending.integer(0) > std::max<qint64>(1000, pending.integer(1) / 4);
}

bool FullTextIndex::build(const QString& tableName, bool loose, const Progress& progress) {
    const QString table = checkedTable(tableName);
    attach();
    if (writable())
        installChangeLog();
    const QByteArray ft = ftTable(table, loose);
    Work work(db_, "BEGIN");
    // The position and the rows are read in one snapshot: a change made
    // after it is in the log with a later position, and is taken in later.
    const qint64 position = logPosition();
    qint64 total = 0;
    {
        Statement st(db_, ("SELECT count(*) FROM main." + table.toUtf8()).constData());
        st.step();
        total = st.integer(0);
    }
    db_.exec(("DROP TABLE IF EXISTS fulltext." + ft).constData());
    // Case-sensitive trigrams: the folded text is matched exactly, as the
    // filter matches keys; detail=full keeps the positions phrase matching needs.
    db_.exec(("CREATE VIRTUAL TABLE fulltext." + ft +
              " USING fts5(body, tokenize='trigram case_sensitive 1', detail=full)")
                 .constData());
    Statement read(db_,
                   ("SELECT id, tarjome FROM main." + table.toUtf8() + " WHERE tarjome IS NOT NULL")
                       .constData());
    Statement insert(db_,
                     ("INSERT INTO fulltext." + ft + " (rowid, body) VALUES (?1, ?2)").constData());
    qint64 done = 0;
    while (read.step()) {
        insert.reset();
        insert.bindInt(1, read.integer(0));
        insert.bindText(2, indexed(read.text(1), loose));
        insert.run();
        if (++done % 1000 == 0 && progress && !progress(done, total))
            return false;
    }
    if (progress && !progress(total, total))
        return false;
    {
        Statement st(db_, "INSERT OR REPLACE INTO fulltext.lexora_fulltext_state "
                          "(tbl, token, position) VALUES (?1, ?2, ?3)");
        st.bindUtf8(1, ft);
        st.bindText(2, token());
        st.bindInt(3, position);
        st.run();
    }
    work.commit();
    return true;
}

void FullTextIndex::catchUp(const QString& table, bool loose) {
    // Inside a save that is still open, the rows it wrote are not settled:
    // they are taken in at the first search after it commits.
    if (!writable() || db_.inTransaction())
        return;
    qint64 position = 0;
    {
        Statement st(db_, "SELECT position FROM fulltext.lexora_fulltext_state WHERE tbl=?1");
        st.bindUtf8(1, ftTable(table, loose));
        st.step();
        position = st.integer(0);
    }
    if (position == logPosition())
        return;
    const QByteArray ft = ftTable(table, loose);
    Work work(db_, "BEGIN IMMEDIATE");
    const qint64 now = logPosition();
    Statement changed(db_, "SELECT DISTINCT id FROM main.lexora_changes "
                           "WHERE tbl=?1 AND seq > ?2 AND seq <= ?3");
    changed.bindText(1, table);
    changed.bindInt(2, position);
    changed.bindInt(3, now);
    Statement remove(db_, ("DELETE FROM fulltext." + ft + " WHERE rowid=?1").constData());
    Statement read(db_,
                   ("SELECT tarjome FROM main." + table.toUtf8() + " WHERE id=?1").constData());
    Statement insert(db_,
                     ("INSERT INTO fulltext." + ft + " (rowid, body) VALUES (?1, ?2)").constData());
    while (changed.step()) {
        const qint64 id = changed.integer(0);
        remove.reset();
        remove.bindInt(1, id);
        remove.run();
        read.reset();
        read.bindInt(1, id);
        if (read.step() && !read.text(0).isNull()) {
            const QString body = indexed(read.text(0), loose);
            insert.reset();
            insert.bindInt(1, id);
            insert.bindText(2, body);
            insert.run();
        }
    }
    {
        Statement st(db_, "UPDATE fulltext.lexora_fulltext_state SET position=?2 WHERE tbl=?1");
        st.bindUtf8(1, ft);
        st.bindInt(2, now);
        st.run();
    }
    {
        // What every built table has taken in is needed no more; a table
        // built later reads its rows whole.
        Statement st(db_, "DELETE FROM main.lexora_changes WHERE seq <= (SELECT "
                          "min(position) FROM fulltext.lexora_fulltext_state)");
        st.run();
    }
    work.commit();
}

QString FullTextIndex::prepare(const QString& table, const QString& text, bool loose) {
    if (!longEnough(text))
        throw Error(lexora::tr("Full-text search needs at least %1 letters.").arg(kMinLetters));
    if (needsBuild(table, loose))
        throw Error(lexora::tr("The full-text index of %1 has not been built.").arg(table));
    catchUp(table, loose);
    // One phrase: the trigrams of the folded text in a row, so the text
    // itself, matched exactly by the case-sensitive index.
    QString phrase = indexed(trimControls(text), loose);
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + u'"';
}

std::vector<qint64> FullTextIndex::searchIds(const QString& tableName, const QString& text,
                                             bool loose) {
    const QString table = checkedTable(tableName);
    const QString phrase = prepare(table, text, loose);
    const QByteArray ft = ftTable(table, loose);
    Statement st(db_,
                 ("SELECT rowid FROM fulltext." + ft + " WHERE " + ft + " MATCH ?1").constData());
    st.bindText(1, phrase);
    std::vector<qint64> ids;
    while (st.step())
        ids.push_back(st.integer(0));
    return ids;
}

std::vector<FullTextIndex::Hit> FullTextIndex::search(const QString& tableName, const QString& text,
                                                      bool loose) {
    const QString table = checkedTable(tableName);
    const QString phrase = prepare(table, text, loose);
    const QByteArray ft = ftTable(table, loose);
    Statement st(db_, ("SELECT id, vag, tarjome FROM main." + table.toUtf8() +
                       " WHERE id IN (SELECT rowid FROM fulltext." + ft + " WHERE " + ft +
                       " MATCH ?1) ORDER BY zvag, id")
                          .constData());
    st.bindText(1, phrase);
    std::vector<Hit> hits;
    while (st.step())
        hits.push_back({st.integer(0), st.text(1), st.text(2)});
    return hits;
}

qint64 FullTextIndex::fileSize() const {
    return path_.isEmpty() ? 0 : QFileInfo(path_).size();
}

} // namespace lexora
