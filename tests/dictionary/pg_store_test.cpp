// The store on a PostgreSQL server: what only a server has (its schema made
// by init, roles, other users' saves told live, a server that goes away).
#include "dictionary/reverse_sync.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/schema.h"
#include "tests/support/error_of.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/save_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::errorOf;
using lexora::testing::pgCluster;
using lexora::testing::saveEntry;

namespace {

class PgStore : public ::testing::Test {
protected:
    PgStore() {
        database =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .toLower();
        pgCluster().createDatabase(database);
    }
    ~PgStore() override {
        if (!pgCluster().running()) {
            try {
                pgCluster().startServer();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    QString where() const { return pgCluster().uri(database); }
    QString query(const QString& sql) const { return pgCluster().queryText(sql, database); }

    QString database;
};

TEST_F(PgStore, InitMakesTheSchemaOnceAndOnlyInAnEmptyDatabase) {
    schema::create(where());
    EXPECT_EQ(query(u"SELECT count(*) FROM ar2fa"_s), u"0"_s);
    EXPECT_THAT(errorOf([&] { schema::create(where()); }).toStdString(),
                ::testing::HasSubstr("already holds a Lexora dictionary"));

    const QString other = database + u"_other"_s;
    pgCluster().createDatabase(other);
    pgCluster().exec(u"CREATE TABLE invoices (n integer)"_s, other);
    const QString why = errorOf([&] { schema::create(pgCluster().uri(other)); });
    EXPECT_THAT(why.toStdString(), ::testing::HasSubstr("invoices"));
    EXPECT_EQ(
        pgCluster().queryText(u"SELECT count(*) FROM pg_tables WHERE schemaname='public'"_s, other),
        u"1"_s);
}

TEST_F(PgStore, APostAndItsSynchronisationAreSavedAndSeenByAnotherConnection) {
    schema::create(where());
    DictionaryStore store;
    store.open(where());
    ReverseSync sync;
    sync.setPump([] {});
    sync.attach(store.ADOTable2, store.ADOTable3);
    saveEntry(store.ADOTable2, u"كتاب"_s, u"کتاب، نامه"_s);
    EXPECT_EQ(query(u"SELECT count(*) FROM ar2fa"_s), u"1"_s);
    EXPECT_EQ(query(u"SELECT string_agg(vag, ',' ORDER BY vag) FROM fa2ar"_s), u"نامه,کتاب"_s);

    DictionaryStore other;
    other.open(where());
    EXPECT_EQ(other.ADOTable3.rowCount(), 2);
    saveEntry(other.ADOTable3, u"خانه"_s, u"بيت"_s);
    EXPECT_TRUE(store.database().catchUpWithOtherWriters());
    EXPECT_EQ(store.ADOTable3.rowCount(), 3);
    // Its own saves are not another's.
    EXPECT_FALSE(other.database().catchUpWithOtherWriters());
}

} // namespace
