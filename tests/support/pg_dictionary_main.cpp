// The main of the program that runs the store's behaviour tests on a
// PostgreSQL server: the same tests as on a file, each TempDatabase a fresh
// database on one throwaway cluster.
#include "tests/support/pg_cluster.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

namespace {

class ClusterDatabases : public lexora::testing::DatabaseServer {
public:
    QString create(const QString& name) override {
        lexora::testing::pgCluster().createDatabase(name);
        return lexora::testing::pgCluster().uri(name);
    }
    void drop(const QString& name) noexcept override {
        try {
            lexora::testing::pgCluster().exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                    .arg(lexora::testing::PgCluster::quoteIdentifier(name)));
        } catch (const std::exception&) {
            // A server stopped by a fault test: the cluster goes as a whole.
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new lexora::testing::PgClusterEnvironment);
    ClusterDatabases databases;
    lexora::testing::TempDatabase::useServer(&databases);
    return RUN_ALL_TESTS();
}
