/*
 * Builds the SQL text of the statements on one dictionary table and picks the engine class for a
 * database location. SqlDialect supplies what differs between engines, and the bilingual flag
 * decides whether flaq and cat take part. Parameter numbers are fixed by position, so code that
 * binds values must follow the layout built here.
 */
#include "dictionary/store/engine.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/sqlite_engine.h"
#include "dictionary/translate.h"

#ifdef LEXORA_POSTGRES
#include "dictionary/store/pg/pg_connection.h"
#include "dictionary/store/pg_engine.h"
#endif

namespace lexora {

QByteArray commonTableSql(TableSql which, const QString& table, bool bilingual, bool deferred,
                          const SqlDialect& dialect) {
    const QByteArray t = '"' + table.toUtf8() + '"';
    // "column IS ?n" in the dialect, for each of the columns from ?first on.
    const auto unchanged = [&](int first) {
        // The leading AND lets the result follow WHERE id=?n directly. A plain = with Null on
        // either side is never true in SQL, so a row with a Null column would never count as
        // unchanged.
        QByteArray sql;
        int n = first;
        for (const char* column : {"vag", "zvag", "tarjome", "flaq", "cat"}) {
            // Only bilingual tables have flaq and cat: unchanged(2) ends at ?6 for those and at ?4
            // for the others.
            if (n - first == (bilingual ? 5 : 3))
                break;
            sql += QByteArray(" AND ") + column + ' ' + dialect.nullSafeEquals + " ?" +
                   QByteArray::number(n++);
        }
        return sql;
    };
    const QByteArray marks = bilingual ? ", flaq, cat" : "";
    const QByteArray markValues = bilingual ? ", ?4, ?5" : "";
    switch (which) {
    case TableSql::SelectRows:
        if (deferred)
            return "SELECT id, vag, zvag FROM " + t;
        return "SELECT id, vag, zvag, tarjome" + marks + " FROM " + t;
    case TableSql::CountRows:
        return "SELECT count(*) FROM " + t;
    case TableSql::SelectTranslation:
        return "SELECT tarjome FROM " + t + " WHERE id=?1";
    case TableSql::InsertRow:
        return "INSERT INTO " + t + " (vag, zvag, tarjome" + marks + ") VALUES (?1, ?2, ?3" +
               markValues + ")" + dialect.insertSuffix;
    case TableSql::UpdateRowIfUnchanged:
        // The id follows the new values and the old values follow the id: ?7 to ?11 for a
        // bilingual table, ?5 to ?7 otherwise.
        return bilingual
                   ? "UPDATE " + t +
                         " SET vag=?1, zvag=?2, tarjome=?3, flaq=?4, cat=?5 WHERE id=?6" +
                         unchanged(7)
                   : "UPDATE " + t + " SET vag=?1, zvag=?2, tarjome=?3 WHERE id=?4" + unchanged(5);
    case TableSql::DeleteRowIfUnchanged:
        return "DELETE FROM " + t + " WHERE id=?1" + unchanged(2);
    case TableSql::DeleteAllRows:
        return "DELETE FROM " + t;
    case TableSql::FirstWithKey:
        return "SELECT id, tarjome FROM " + t + " WHERE zvag = ?1 ORDER BY id LIMIT 1";
    case TableSql::SetTranslation:
        return "UPDATE " + t + " SET tarjome = ?2 WHERE id = ?1";
    case TableSql::SelectKeys:
        return "SELECT id, vag, zvag FROM " + t + " WHERE vag IS NOT NULL";
    case TableSql::SetKey:
        return "UPDATE " + t + " SET zvag=?2 WHERE id=?1";
    // The id takes ?1, so each value's number is one higher than in InsertRow.
    case TableSql::InsertRowWithId:
        return "INSERT INTO " + t + " (id, vag, zvag, tarjome" + marks +
               ") VALUES (?1, ?2, ?3, ?4" + (bilingual ? ", ?5, ?6" : "") + ")";
    case TableSql::AfterIdsGiven:
        break;
    }
    return {};
}

std::unique_ptr<Engine> engineFor(const QString& where) {
#ifdef LEXORA_POSTGRES
    if (pg::isServerAddress(where))
        return std::make_unique<PgEngine>();
#else
    // Without this check a server address would reach SqliteEngine as if it named a file. The
    // message shows only what follows the last @: user:word@host/db gives host/db.
    if (where.startsWith(QLatin1String("postgres")) && where.contains(QLatin1String("://")))
        throw Error(lexora::tr("This build of Lexora has no PostgreSQL engine; %1 cannot be "
                               "opened.")
                        .arg(where.section(u'@', -1)));
#endif
    return std::make_unique<SqliteEngine>();
}

} // namespace lexora
