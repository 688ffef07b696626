#include "dictionary/store/engine.h"

#include "dictionary/lexora_error.h"
#include "dictionary/store/sqlite_engine.h"
#include "dictionary/translate.h"

#ifdef LEXORA_POSTGRES
#include "dictionary/store/pg/pg_connection.h"
#include "dictionary/store/pg_engine.h"
#endif

namespace lexora {

std::unique_ptr<Engine> engineFor(const QString& where) {
#ifdef LEXORA_POSTGRES
    if (pg::isServerAddress(where))
        return std::make_unique<PgEngine>();
#else
    if (where.startsWith(QLatin1String("postgres")) && where.contains(QLatin1String("://")))
        throw Error(lexora::tr("This build of Lexora has no PostgreSQL engine; %1 cannot be "
                               "opened.")
                        .arg(where.section(u'@', -1)));
#endif
    return std::make_unique<SqliteEngine>();
}

} // namespace lexora
