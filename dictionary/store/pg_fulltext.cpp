#include "dictionary/store/pg_fulltext.h"

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/pg/pg_connection.h"
#include "dictionary/store/pg_engine.h"
#include "dictionary/translate.h"

#include <algorithm>

namespace lexora {

namespace {

// Rows read from the dictionary at a time while building, and rows sent in
// one INSERT (two parameters each).
constexpr int kFetchRows = 2000;
constexpr int kInsertRows = 500;

// Catching up rewrites each changed row; past this many changes and a
// quarter of the table (an import that replaced it, say) building anew is
// quicker.
constexpr qint64 kCatchUpLimit = 1000;

// The storage of the dictionary table named by a statement's parameter.
// TRUNCATE deletes rows without a row trigger, so without a log entry, and
// gives the table new storage: an index made from other storage is stale.
QByteArray sourceOf(int parameter) {
    return "pg_relation_filenode(to_regclass($" + QByteArray::number(parameter) + "))::bigint";
}

// The server's codes this index answers rather than reports.
const QString kNoRights = QStringLiteral("42501");    // insufficient_privilege
const QString kNoTable = QStringLiteral("42P01");     // undefined_table
const QString kLockTimeout = QStringLiteral("55P03"); // lock_not_available

QByteArray quoted(const QString& name) {
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

// An array of ids as the server reads a bigint[] parameter.
pg::Value idArray(const std::vector<qint64>& ids) {
    QByteArray list = "{";
    for (const qint64 id : ids)
        list += QByteArray::number(id) + ',';
    if (list.size() > 1)
        list.chop(1);
    list += '}';
    return pg::Value::utf8(list);
}

// The pattern LIKE finds `text` anywhere with: its own \, % and _ escaped
// with LIKE's escape character, the backslash.
QString containing(const QString& text) {
    QString pattern;
    pattern.reserve(text.size() + 8);
    pattern += u'%';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

// Sends folded rows to `into`, kInsertRows to a statement.
class RowSender {
public:
    RowSender(pg::Connection& c, const QByteArray& into) : c_(c), into_(into) {}
    void add(qint64 id, const QString& folded) {
        params_.emplace_back(id);
        params_.emplace_back(folded);
        if (params_.size() == 2 * size_t(kInsertRows))
            flush();
    }
    void flush() {
        if (params_.empty())
            return;
        QByteArray sql = "INSERT INTO " + into_ + " (id, folded) VALUES ";
        for (size_t i = 0; i < params_.size(); i += 2)
            sql += (i ? ",($" : "($") + QByteArray::number(qint64(i) + 1) + "::bigint,$" +
                   QByteArray::number(qint64(i) + 2) + ')';
        c_.exec(sql.constData(), params_);
        params_.clear();
    }

private:
    pg::Connection& c_;
    QByteArray into_;
    std::vector<pg::Value> params_;
};

} // namespace

PgFullTextIndex::PgFullTextIndex(Database& db, PgEngine& engine)
    : FullTextIndex(db), engine_(&engine) {}

PgFullTextIndex::~PgFullTextIndex() = default;

QString PgFullTextIndex::indexTable(const QString& table, bool loose) {
    return QStringLiteral("lexora_fulltext_") + table +
           (loose ? QStringLiteral("_loose") : QStringLiteral("_plain"));
}

pg::Connection& PgFullTextIndex::connection() {
    if (!db_.isOpen())
        throw Error(lexora::tr("The dictionary database is not open."));
    auto* engine = dynamic_cast<PgEngine*>(&db_.engine());
    if (!engine)
        throw Error(lexora::tr("The database was opened again on a file; open its full-text "
                               "index again."));
    if (engine != engine_) {
        engine_ = engine;
        chosen_ = false;
    }
    pg::Connection& c = engine->connection();
    // A new session (the connection was made again) has none of the old
    // one's TEMP tables, and may be another role's.
    if (c.backendPid() != session_) {
        session_ = c.backendPid();
        chosen_ = false;
    }
    if (!chosen_)
        chooseMode();
    return c;
}

void PgFullTextIndex::chooseMode() {
    built_.clear();
    own_ = engine_->isReadOnly();
    if (!own_) {
        // Taking a position locks the log in SHARE mode and trimming deletes
        // from it: both need the rights of a writer of the log. The shared
        // tables are made by the first build, or written when they exist.
        const pg::Result may = engine_->connection().exec(
            "SELECT has_table_privilege('lexora_changes', 'SELECT') "
            "AND has_table_privilege('lexora_changes', 'UPDATE') "
            "AND has_table_privilege('lexora_changes', 'DELETE') "
            "AND CASE WHEN to_regclass('lexora_fulltext_state') IS NULL "
            "THEN has_schema_privilege(current_schema(), 'CREATE') "
            "ELSE has_table_privilege(to_regclass('lexora_fulltext_state'), 'UPDATE') "
            "AND has_table_privilege(to_regclass('lexora_fulltext_state'), 'INSERT') END");
        own_ = !may.boolean(0, 0);
    }
    chosen_ = true;
}

bool PgFullTextIndex::temporary() {
    connection();
    return own_;
}

QByteArray PgFullTextIndex::qualified(const QString& table, bool loose) const {
    const QByteArray name = quoted(indexTable(table, loose));
    return own_ ? "pg_temp." + name : name;
}

template <class Result, class F> Result PgFullTextIndex::guarded(Result whenLost, F&& f) {
    try {
        return f();
    } catch (const pg::PgError& e) {
        // Inside a save the error has ended the save's transaction: it is
        // the save's to report.
        if (engine_->inTransaction())
            throw;
        // An index table dropped under us is built again; shared tables this
        // role may not write (another role made them) give way to its own.
        if (e.sqlState() == kNoTable)
            return whenLost;
        if (e.sqlState() == kNoRights && !own_) {
            own_ = true;
            built_.clear();
            return whenLost;
        }
        if (e.sqlState() == kLockTimeout)
            throw Error(lexora::tr("Another user's change on %1 has held the dictionaries for "
                                   "10 seconds; the full-text index could not take it in. Try "
                                   "again.")
                            .arg(db_.displayName()));
        throw;
    }
}

// ---- State -----------------------------------------------------------------------

bool PgFullTextIndex::mustBuild(const QString& table, bool loose) {
    return guarded(true, [&] {
        connection();
        return own_ ? ownStale(table, loose) : stale(table, loose);
    });
}

bool PgFullTextIndex::ownStale(const QString& table, bool loose) {
    pg::Connection& c = connection();
    const QString name = indexTable(table, loose);
    const auto it = built_.constFind(name);
    if (it == built_.cend() ||
        c.exec("SELECT to_regclass($1) IS NULL", {QString::fromUtf8(qualified(table, loose))})
            .boolean(0, 0))
        return true;
    // Inside a save the stamp is the save's own: the index is searched as it
    // stands, like the shared one.
    if (c.inTransaction())
        return false;
    return c.exec("SELECT value FROM lexora_meta WHERE key = 'stamp'").integer(0, 0) != it->stamp;
}

bool PgFullTextIndex::stale(const QString& table, bool loose) {
    pg::Connection& c = connection();
    if (!c.exec("SELECT to_regclass('lexora_fulltext_state') IS NOT NULL AND "
                "to_regclass($1) IS NOT NULL",
                {QString::fromUtf8(qualified(table, loose))})
             .boolean(0, 0))
        return true;
    const pg::Result state =
        c.exec(("SELECT s.folding, s.upto < coalesce((SELECT upto FROM lexora_fulltext_state "
                "WHERE tbl = ''), 0), s.source IS DISTINCT FROM " +
                sourceOf(3) +
                ", (SELECT count(*) FROM lexora_changes WHERE tbl = $1 AND seq > s.upto) "
                "FROM lexora_fulltext_state s WHERE s.tbl = $1 AND s.loose = $2")
                   .constData(),
               {table, loose, QString::fromUtf8(quoted(table))});
    if (state.rows() == 0 || state.integer(0, 0) != kFoldingVersion || state.boolean(0, 1) ||
        state.boolean(0, 2))
        return true;
    const qint64 pending = state.integer(0, 3);
    if (pending <= kCatchUpLimit)
        return false;
    const qint64 rows = c.exec(("SELECT count(*) FROM " + quoted(table)).constData()).integer(0, 0);
    return pending > rows / 4;
}

qint64 PgFullTextIndex::settledHead() {
    // SHARE mode waits for every transaction that has logged to end, and
    // keeps new ones from logging meanwhile: every entry up to the newest
    // one seen now is committed, and none below it can appear later.
    pg::Connection& c = connection();
    pg::Transaction tx(c);
    c.exec("SET LOCAL lock_timeout = '10s'");
    c.exec("LOCK TABLE lexora_changes IN SHARE MODE");
    const qint64 head = c.exec("SELECT coalesce(max(seq), 0) FROM lexora_changes").integer(0, 0);
    tx.commit();
    return head;
}

bool PgFullTextIndex::catchUp(const QString& table, bool loose) {
    pg::Connection& c = connection();
    // Inside a save that is still open, the rows it wrote are not settled:
    // they are taken in at the first search after it ends.
    if (c.inTransaction())
        return true;
    {
        // Nothing newer committed: no lock is needed. An entry still being
        // written lies past the position, and is taken in once committed.
        const pg::Result look =
            c.exec("SELECT s.upto >= (SELECT coalesce(max(seq), 0) FROM lexora_changes) FROM "
                   "lexora_fulltext_state s WHERE s.tbl = $1 AND s.loose = $2",
                   {table, loose});
        if (look.rows() == 0)
            return false;
        if (look.boolean(0, 0))
            return true;
    }
    const qint64 head = settledHead();
    pg::Transaction tx(c);
    c.advisoryXactLock(kIndexLock);
    const pg::Result state = c.exec(("SELECT upto, source IS DISTINCT FROM " + sourceOf(3) +
                                     " FROM lexora_fulltext_state WHERE tbl = $1 AND loose = $2")
                                        .constData(),
                                    {table, loose, QString::fromUtf8(quoted(table))});
    if (state.rows() == 0 || state.boolean(0, 1))
        return false;
    const qint64 upto = state.integer(0, 0);
    if (upto >= head)
        return true;
    const pg::Result changed = c.exec("SELECT DISTINCT id FROM lexora_changes "
                                      "WHERE tbl = $1 AND seq > $2 AND seq <= $3",
                                      {table, upto, head});
    // Read after the log: a trim that removed entries it needed is seen here.
    if (c.exec("SELECT $1::bigint < coalesce((SELECT upto FROM lexora_fulltext_state "
               "WHERE tbl = ''), 0)",
               {upto})
            .boolean(0, 0))
        return false;
    std::vector<qint64> ids;
    ids.reserve(size_t(changed.rows()));
    for (int r = 0; r < changed.rows(); ++r)
        ids.push_back(changed.integer(r, 0));
    if (!ids.empty()) {
        const QByteArray ft = qualified(table, loose);
        const pg::Value list = idArray(ids);
        c.exec(("DELETE FROM " + ft + " WHERE id = ANY($1::bigint[])").constData(), {list});
        const pg::Result rows = c.exec(("SELECT id, tarjome FROM " + quoted(table) +
                                        " WHERE id = ANY($1::bigint[]) AND tarjome IS NOT NULL")
                                           .constData(),
                                       {list});
        RowSender send(c, ft);
        for (int r = 0; r < rows.rows(); ++r)
            send.add(rows.integer(r, 0), folded(rows.text(r, 1), loose));
        send.flush();
    }
    c.exec("UPDATE lexora_fulltext_state SET upto = $3 WHERE tbl = $1 AND loose = $2",
           {table, loose, head});
    tx.commit();
    trimLog(head);
    return true;
}

void PgFullTextIndex::trimLog(qint64 head) {
    pg::Connection& c = connection();
    const qint64 trimmed =
        c.exec("SELECT coalesce((SELECT upto FROM lexora_fulltext_state WHERE tbl = ''), 0)")
            .integer(0, 0);
    if (head - trimmed <= 2 * kLogEntries)
        return;
    // The marker and the trim commit together: whoever reads the log
    // without the trimmed entries reads the marker that says so.
    const qint64 below = head - kLogEntries;
    pg::Transaction tx(c);
    c.exec("DELETE FROM lexora_changes WHERE seq <= $1", {below});
    c.exec("UPDATE lexora_fulltext_state SET upto = greatest(upto, $1) WHERE tbl = ''", {below});
    tx.commit();
}

// ---- Building --------------------------------------------------------------------

bool PgFullTextIndex::buildTable(const QString& table, bool loose, const Progress& progress) {
    // A build refused for want of rights falls back to the session's own
    // index, and is made there.
    const std::optional<bool> built = guarded(std::optional<bool>(), [&] {
        connection();
        return std::optional<bool>(own_ ? buildOwn(table, loose, progress)
                                        : buildShared(table, loose, progress));
    });
    if (built)
        return *built;
    connection();
    return own_ ? buildOwn(table, loose, progress) : buildShared(table, loose, progress);
}

bool PgFullTextIndex::buildShared(const QString& table, bool loose, const Progress& progress) {
    pg::Connection& c = connection();
    // The position first: every change at or below it is committed, so the
    // rows read afterwards hold it; a later change is taken in later.
    const qint64 head = settledHead();
    pg::Transaction tx(c);
    c.advisoryXactLock(kIndexLock);
    if (c.exec("SELECT to_regclass('lexora_fulltext_state') IS NULL").boolean(0, 0)) {
        c.execScript("CREATE TABLE lexora_fulltext_state (tbl text NOT NULL, loose boolean NOT "
                     "NULL, upto bigint NOT NULL, folding bigint NOT NULL, source bigint, "
                     "PRIMARY KEY (tbl, loose));"
                     "INSERT INTO lexora_fulltext_state VALUES ('', false, 0, 0, NULL)");
    }
    const QByteArray ft = qualified(table, loose);
    c.execScript(("DROP TABLE IF EXISTS " + ft + "; CREATE TABLE " + ft +
                  " (id bigint PRIMARY KEY, folded text COLLATE \"C\" NOT NULL)")
                     .constData());
    if (!load(table, loose, ft, progress))
        return false;
    // The table's storage as the rows were read (they hold its lock until
    // the commit): a TRUNCATE, which logs no rows, gives it another.
    c.exec(("INSERT INTO lexora_fulltext_state (tbl, loose, upto, folding, source) "
            "VALUES ($1, $2, $3, $4, " +
            sourceOf(5) +
            ") ON CONFLICT (tbl, loose) DO UPDATE SET upto = EXCLUDED.upto, "
            "folding = EXCLUDED.folding, source = EXCLUDED.source")
               .constData(),
           {table, loose, head, qint64(kFoldingVersion), QString::fromUtf8(quoted(table))});
    c.execScript(("ANALYZE " + ft).constData());
    tx.commit();
    trimLog(head);
    return true;
}

bool PgFullTextIndex::buildOwn(const QString& table, bool loose, const Progress& progress) {
    pg::Connection& c = connection();
    pg::Transaction tx(c);
    // The stamp and the rows in one snapshot: a change committed after it
    // moves the stamp.
    c.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    const qint64 stamp = c.exec("SELECT value FROM lexora_meta WHERE key = 'stamp'").integer(0, 0);
    const QByteArray ft = qualified(table, loose);
    c.execScript(("DROP TABLE IF EXISTS " + ft + "; CREATE TEMP TABLE " +
                  quoted(indexTable(table, loose)) +
                  " (id bigint PRIMARY KEY, folded text COLLATE \"C\" NOT NULL)")
                     .constData());
    if (!load(table, loose, ft, progress))
        return false;
    c.execScript(("ANALYZE " + ft).constData());
    tx.commit();
    built_.insert(indexTable(table, loose), Own{stamp});
    return true;
}

bool PgFullTextIndex::load(const QString& table, bool loose, const QByteArray& into,
                           const Progress& progress) {
    pg::Connection& c = connection();
    const QByteArray rows = "FROM " + quoted(table) + " WHERE tarjome IS NOT NULL";
    const qint64 total = c.exec(("SELECT count(*) " + rows).constData()).integer(0, 0);
    c.exec(("DECLARE lexora_fulltext_rows NO SCROLL CURSOR FOR SELECT id, tarjome " + rows)
               .constData());
    RowSender send(c, into);
    qint64 done = 0;
    for (;;) {
        const pg::Result batch = c.exec(
            ("FETCH " + QByteArray::number(kFetchRows) + " FROM lexora_fulltext_rows").constData());
        if (batch.rows() == 0)
            break;
        for (int r = 0; r < batch.rows(); ++r)
            send.add(batch.integer(r, 0), folded(batch.text(r, 1), loose));
        done += batch.rows();
        if (progress && !progress(done, std::max(done, total)))
            return false;
    }
    send.flush();
    c.exec("CLOSE lexora_fulltext_rows");
    // Made after the rows are in: one pass over them instead of an update
    // per row.
    c.execScript(("CREATE INDEX ON " + into + " USING gin (folded gin_trgm_ops)").constData());
    return !progress || progress(done, done);
}

// ---- Searching -------------------------------------------------------------------

std::optional<std::vector<qint64>> PgFullTextIndex::idsHolding(const QString& table,
                                                               const QString& text, bool loose) {
    using Ids = std::optional<std::vector<qint64>>;
    // The pattern is made first: text the server cannot hold is refused
    // before anything is asked, and is no reason to build.
    const pg::Value pattern(containing(text));
    return guarded(Ids(), [&]() -> Ids {
        pg::Connection& c = connection();
        if (own_ ? ownStale(table, loose) : (stale(table, loose) || !catchUp(table, loose)))
            return std::nullopt;
        const pg::Result found = c.exec(
            ("SELECT id FROM " + qualified(table, loose) + " WHERE folded LIKE $1").constData(),
            {pattern});
        std::vector<qint64> ids;
        ids.reserve(size_t(found.rows()));
        for (int r = 0; r < found.rows(); ++r)
            ids.push_back(found.integer(r, 0));
        return ids;
    });
}

std::vector<FullTextIndex::Hit> PgFullTextIndex::hitsOf(const QString& table,
                                                        const std::vector<qint64>& ids) {
    if (ids.empty())
        return {};
    const pg::Result rows =
        connection().exec(("SELECT id, vag, tarjome FROM " + quoted(table) +
                           " WHERE id = ANY($1::bigint[]) ORDER BY zvag NULLS FIRST, id")
                              .constData(),
                          {idArray(ids)});
    std::vector<Hit> hits;
    hits.reserve(size_t(rows.rows()));
    for (int r = 0; r < rows.rows(); ++r)
        hits.push_back({rows.integer(r, 0), rows.text(r, 1), rows.text(r, 2)});
    return hits;
}

} // namespace lexora
