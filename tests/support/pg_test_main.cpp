// The main of a test program that needs a PostgreSQL server: one throwaway
// cluster for all its tests.
#include "tests/support/pg_cluster.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new lexora::testing::PgClusterEnvironment);
    return RUN_ALL_TESTS();
}
