/*
 * Keeps one PostgreSQL cluster for the whole process, built by the first call that needs it and
 * shared by later ones. The other two functions reach it through teamServer(), so a caller may
 * begin with any of the three. The durable settings are in force before the first caller gets the
 * cluster.
 */
#include "bench/team_server.h"

#include "dictionary/store/schema.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

namespace lexora::bench {

testing::PgCluster& teamServer() {
    static std::unique_ptr<testing::PgCluster> server = [] {
        auto cluster = std::make_unique<testing::PgCluster>();
        if (!cluster->start()) {
            std::fprintf(stderr, "cannot start the benchmark's server: %s\n",
                         qPrintable(cluster->error()));
            std::exit(1);
        }
        try {
            // The tests' server trades durability for speed; a benchmark
            // measures the settings a team's server keeps.
            for (const char* setting :
                 {"ALTER SYSTEM SET fsync = on", "ALTER SYSTEM SET synchronous_commit = on",
                  "ALTER SYSTEM SET full_page_writes = on",
                  "ALTER SYSTEM SET shared_buffers = '256MB'", "ALTER SYSTEM SET autovacuum = on"})
                cluster->exec(QString::fromLatin1(setting));
            // ALTER SYSTEM only records the settings; shared_buffers is read at server start
            // alone, so a mere reload would keep the old pool size.
            cluster->stopServer();
            cluster->startServer();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot set up the benchmark's server: %s\n", e.what());
            std::exit(1);
        }
        return cluster;
    }();
    return *server;
}

QString teamServerNote() {
    testing::PgCluster& server = teamServer();
    // Asked of the running server, so the note gives the values in force, not those requested
    // above.
    return QStringLiteral("PostgreSQL %1 on a Unix socket, fsync %2, synchronous_commit %3, "
                          "shared_buffers %4")
        .arg(server.queryText(QStringLiteral("SHOW server_version")),
             server.queryText(QStringLiteral("SHOW fsync")),
             server.queryText(QStringLiteral("SHOW synchronous_commit")),
             server.queryText(QStringLiteral("SHOW shared_buffers")));
}

QString newServerDatabase(const QString& name) {
    testing::PgCluster& server = teamServer();
    server.createDatabase(name);
    const QString where = server.uri(name);
    // Needs the database to exist already, as it is reached through its own connection string.
    schema::create(where);
    return where;
}

} // namespace lexora::bench
