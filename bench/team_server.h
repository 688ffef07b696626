#pragma once

// The PostgreSQL server the team engine's benchmarks run on: the tests'
// throwaway cluster (tests/support/pg_cluster.h), a Unix socket only, set up
// as a team would run it - durable commits, a real buffer pool - rather
// than as the tests run it.

#include "tests/support/pg_cluster.h"

#include <QString>

namespace lexora::bench {

// Starts the server on first use; a server that cannot start ends the
// program with the reason. It is stopped and removed when the program ends.
testing::PgCluster& teamServer();

// "PostgreSQL 15.x, Unix socket, fsync on": what the figures were measured on.
QString teamServerNote();

// A new, empty server database with the dictionary schema: its connection
// string.
QString newServerDatabase(const QString& name);

} // namespace lexora::bench
