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
    // A store on the database made afresh, the synchronisation bound.
    void openSynchronised(DictionaryStore& store, ReverseSync& sync) const {
        store.open(where());
        sync.setPump([] {});
        sync.attach(store.ADOTable2, store.ADOTable3);
    }
    // A translation of `words` words, each its own headword in fa2ar.
    static QString manyWords(int words) {
        QStringList list;
        for (int i = 0; i < words; ++i)
            list << u"واژه"_s + QString::number(i);
        return list.join(u"، "_s);
    }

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

// A save is one server transaction: another connection sees nothing of it
// while it runs, and a statement the server refuses half-way through the
// synchronisation takes the post and every word before it back with it.
TEST_F(PgStore, ASaveIsOneServerTransactionAllOrNothing) {
    schema::create(where());
    pgCluster().exec(uR"(CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'no % here', NEW.vag;
END $$;
CREATE TRIGGER refuse BEFORE INSERT ON fa2ar FOR EACH ROW WHEN (NEW.vag = 'واژه3')
  EXECUTE FUNCTION refuse();)"_s,
                     database);
    DictionaryStore store;
    ReverseSync sync;
    openSynchronised(store, sync);
    QStringList seen;
    sync.setPump([&] { seen << query(u"SELECT count(*) FROM fa2ar"_s); });
    const QString message = errorOf([&] { saveEntry(store.ADOTable2, u"كلمة"_s, manyWords(6)); });
    // The server's words, said once.
    EXPECT_THAT(message.toStdString(),
                ::testing::HasSubstr("(fa2ar: the database refused the entry: no واژه3 here.)"));
    EXPECT_THAT(message.toStdString(), ::testing::EndsWith("nothing of it was saved."));
    EXPECT_EQ(seen, QStringList(seen.size(), u"0"_s));
    EXPECT_GE(seen.size(), 3);
    EXPECT_EQ(query(u"SELECT count(*) FROM ar2fa"_s), u"0"_s);
    EXPECT_EQ(query(u"SELECT count(*) FROM fa2ar"_s), u"0"_s);
    EXPECT_EQ(store.ADOTable2.rowCount(), 0);
    EXPECT_EQ(store.ADOTable3.rowCount(), 0);

    // The next save on the same connection begins afresh.
    store.ADOTable2.cancel();
    saveEntry(store.ADOTable2, u"كلمة"_s, manyWords(3));
    EXPECT_EQ(query(u"SELECT count(*) FROM fa2ar"_s), u"3"_s);
}

// A category is any 64-bit number, as in a file: one beyond 32 bits is
// saved and read back whole.
TEST_F(PgStore, ACategoryBeyond32BitsIsKept) {
    schema::create(where());
    {
        DictionaryStore store;
        store.open(where());
        store.ADOTable3.insertEntry(Row::entry(u"نامه"_s, u"رسالة"_s, true, -5000000000));
    }
    EXPECT_EQ(query(u"SELECT cat FROM fa2ar"_s), u"-5000000000"_s);
    DictionaryStore again;
    again.open(where());
    EXPECT_EQ(again.ADOTable3.rowAt(0).number(Column::Cat), -5000000000);
}

} // namespace
