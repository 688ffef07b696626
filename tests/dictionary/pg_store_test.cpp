// The store on a PostgreSQL server: what only a server has (its schema made
// by init, roles, other users' saves told live, a server that goes away).
#include "dictionary/reverse_sync.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/schema.h"
#include "tests/support/error_of.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/save_entry.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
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

// Two users on one database: B saves the entry A is editing; A's post is
// refused as another program's change is on a file, and A's next edit
// starts from B's values.
TEST_F(PgStore, AnEditAnotherUserSavedMeanwhileIsRefusedAndReadAgain) {
    schema::create(where());
    DictionaryStore a, b;
    a.open(where());
    b.open(where());
    saveEntry(a.ADOTable3, u"نامه"_s, u"رسالة"_s);
    ASSERT_TRUE(b.database().catchUpWithOtherWriters());

    TableDataset& mine = a.ADOTable3;
    ASSERT_TRUE(mine.locate(u"vag", u"نامه"));
    mine.edit();
    mine.change({.tarjome = u"mine"_s});
    ASSERT_TRUE(b.ADOTable3.locate(u"vag", u"نامه"));
    saveEntry(b.ADOTable3, u"نامه"_s, u"theirs"_s);

    const QString message = errorOf([&] { mine.post(); });
    EXPECT_THAT(message.toStdString(),
                ::testing::HasSubstr("“نامه” was changed by another program since you began "
                                     "editing it; your change was not saved"));
    EXPECT_EQ(mine.state(), Dataset::State::Edit);
    EXPECT_EQ(query(u"SELECT tarjome FROM fa2ar"_s), u"theirs"_s);
    mine.cancel();
    EXPECT_EQ(mine.text(u"tarjome"), u"theirs"_s);
    mine.edit();
    EXPECT_EQ(mine.text(u"tarjome"), u"theirs"_s);
    mine.change({.tarjome = u"theirs and mine"_s});
    mine.post();
    EXPECT_EQ(query(u"SELECT tarjome FROM fa2ar"_s), u"theirs and mine"_s);

    // A delete of a row the other user deleted says so.
    saveEntry(a.ADOTable3, u"خانه"_s, u"بيت"_s);
    ASSERT_TRUE(b.database().catchUpWithOtherWriters());
    ASSERT_TRUE(b.ADOTable3.locate(u"vag", u"خانه"));
    ASSERT_TRUE(mine.locate(u"vag", u"خانه"));
    b.ADOTable3.deleteCurrent();
    EXPECT_THAT(errorOf([&] { mine.deleteCurrent(); }).toStdString(),
                ::testing::HasSubstr("already been deleted by another program"));
}

// Every value reaches the server as a parameter: text that would break or
// extend a statement written into SQL comes back exactly, and nothing else
// happens.
TEST_F(PgStore, TextThatLooksLikeSqlIsStoredExactly) {
    schema::create(where());
    const QString texts[] = {
        u"it's \"quoted\" ''twice''"_s,
        u"back\\slash \\' \\\\ end\\"_s,
        u"$1 $2 ?1 ? :name %s %%"_s,
        u"x'); DROP TABLE ar2fa; --"_s,
        u"$$; DELETE FROM fa2ar; $$ $tag$ E'\\x41'"_s,
    };
    {
        DictionaryStore store;
        ReverseSync sync;
        openSynchronised(store, sync);
        for (const QString& text : texts) {
            saveEntry(store.ADOTable5, text, text);
            saveEntry(store.ADOTable2, text, text);
        }
    }
    DictionaryStore again;
    again.open(where());
    EXPECT_EQ(query(u"SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"_s), u"6"_s);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (TableDataset* t : {&again.ADOTable5, &again.ADOTable2}) {
            ASSERT_TRUE(t->locate(u"vag", text));
            EXPECT_EQ(t->text(u"vag"), text);
            EXPECT_EQ(t->text(u"tarjome"), text);
        }
        EXPECT_EQ(pgCluster().queryText(u"SELECT count(*) FROM ar2fa WHERE vag = "_s +
                                            lexora::testing::PgCluster::quoteLiteral(text) +
                                            u" AND tarjome = vag"_s,
                                        database),
                  u"1"_s);
    }
    EXPECT_EQ(query(u"SELECT count(*) FROM \"Lisan\""_s), QString::number(std::size(texts)));
    // The words of the translations became headwords of fa2ar, each once.
    EXPECT_EQ(query(u"SELECT count(*) FROM (SELECT vag FROM fa2ar GROUP BY vag "
                    "HAVING count(*) > 1) AS twice"_s),
              u"0"_s);
    EXPECT_NE(query(u"SELECT count(*) FROM fa2ar"_s), u"0"_s);
}

// ---- faults ---------------------------------------------------------------

// A writer killed at spread moments of a save whose synchronisation adds
// many words: the server holds the state before the save or after all of
// it, never part of it, and no headword twice.
TEST_F(PgStore, AWriterKilledMidSaveLeavesAllOrNothing) {
    schema::create(where());
    const int words = 40;
    const QString translation = manyWords(words);
    const QString writer = QStringLiteral(LEXORA_TEST_WRITER);
    auto run = [&](qint64 killAfterUs) {
        QProcess p;
        p.start(writer, {where(), u"long"_s, u"كلمة"_s, translation, u"300"_s});
        EXPECT_TRUE(p.waitForReadyRead(10000));
        QElapsedTimer t;
        t.start();
        if (killAfterUs >= 0) {
            QThread::usleep(quint64(killAfterUs));
            p.kill();
        }
        EXPECT_TRUE(p.waitForFinished(10000));
        return t.nsecsElapsed() / 1000;
    };
    const auto state = [&] {
        return std::pair(query(u"SELECT count(*) FROM ar2fa WHERE vag = 'كلمة'"_s),
                         query(u"SELECT count(*) FROM fa2ar WHERE tarjome = 'كلمة'"_s));
    };
    const auto undo = [&] {
        pgCluster().exec(u"DELETE FROM ar2fa; DELETE FROM fa2ar"_s, database);
    };

    const qint64 fullUs = run(-1);
    ASSERT_EQ(state(), std::pair(u"1"_s, QString::number(words)));
    undo();

    const int kills = 50;
    int unsaved = 0, saved = 0;
    for (int i = 0; i < kills; ++i) {
        // Spread over the save and a little past it.
        const qint64 at = fullUs * 6 / 5 * i / (kills - 1);
        SCOPED_TRACE(at);
        run(at);
        const auto now = state();
        EXPECT_TRUE(now == std::pair(u"0"_s, u"0"_s) ||
                    now == std::pair(u"1"_s, QString::number(words)))
            << now.first.toStdString() << " entry, " << now.second.toStdString() << " words";
        EXPECT_EQ(query(u"SELECT count(*) FROM (SELECT zvag FROM fa2ar GROUP BY vag, zvag "
                        "HAVING count(*) > 1) AS twice"_s),
                  u"0"_s);
        unsaved += now.first == u"0"_s;
        saved += now.first == u"1"_s;
        undo();
    }
    std::printf("[          ] a save of %lld us killed %d times: %d left it unsaved, %d saved\n",
                fullUs, kills, unsaved, saved);
    EXPECT_GT(unsaved, 0);
}

// The server stops while a save waits in a pause of its synchronisation:
// the save fails saying nothing was saved, and nothing of it is there when
// the server is back. The store's next action reconnects: it takes the
// server's state back into memory, and the same entry then saves, once.
TEST_F(PgStore, AServerStoppedMidSaveLosesNothingAndTheNextPostSaves) {
    schema::create(where());
    DictionaryStore store;
    ReverseSync sync;
    openSynchronised(store, sync);
    saveEntry(store.ADOTable3, u"نامه"_s, u"رسالة"_s);
    const auto shown = [](TableDataset& t) {
        QStringList out;
        for (int i = 0; i < t.displayCount(); ++i)
            out << t.rowAt(i).text(Column::Vag);
        return out.join(u' ').toStdString();
    };
    const std::string before = shown(store.ADOTable2) + " / " + shown(store.ADOTable3);
    bool stopped = false;
    sync.setPump([&] {
        if (!stopped) {
            stopped = true;
            pgCluster().stopServer();
        }
    });
    const QString message =
        errorOf([&] { saveEntry(store.ADOTable2, u"كتاب"_s, u"دفتر، نامه"_s); });
    EXPECT_TRUE(stopped);
    EXPECT_THAT(message.toStdString(),
                ::testing::AllOf(::testing::HasSubstr("connection to the PostgreSQL server"),
                                 ::testing::EndsWith("nothing of it was saved.")));

    // The edit is the user's still, to be posted again.
    TableDataset& t = store.ADOTable2;
    EXPECT_EQ(t.state(), Dataset::State::Insert);
    EXPECT_EQ(t.text(u"vag"), u"كتاب"_s);
    EXPECT_EQ(t.text(u"tarjome"), u"دفتر، نامه"_s);

    pgCluster().startServer();
    EXPECT_EQ(query(u"SELECT count(*) FROM ar2fa WHERE vag = 'كتاب'"_s), u"0"_s);
    EXPECT_EQ(query(u"SELECT tarjome FROM fa2ar"_s), u"رسالة"_s);
    EXPECT_TRUE(store.database().catchUpWithOtherWriters());
    EXPECT_EQ(shown(store.ADOTable3), before.substr(before.find(" / ") + 3));

    EXPECT_EQ(errorOf([&] { t.post(); }), QString());
    EXPECT_EQ(query(u"SELECT count(*) FROM ar2fa WHERE vag = 'كتاب'"_s), u"1"_s);
    EXPECT_EQ(query(u"SELECT count(*) FROM fa2ar WHERE vag = 'دفتر'"_s), u"1"_s);
    EXPECT_EQ(query(u"SELECT tarjome FROM fa2ar WHERE vag = 'نامه'"_s), u"رسالة , كتاب"_s);
    EXPECT_EQ(store.ADOTable2.rowCount(), 2);
    EXPECT_EQ(store.ADOTable3.rowCount(), 2);
}

} // namespace
