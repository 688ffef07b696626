// Full-text search on a PostgreSQL server: every search answers as a fresh
// build of a SQLite file holding the same entries would, after other
// connections' changes, rebuilds and stale states, and for roles that may
// not keep the shared index.

#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/fulltext_index.h"
#include "dictionary/store/pg/pg_connection.h"
#include "dictionary/store/pg_fulltext.h"
#include "dictionary/store/schema.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/temp_database.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::pgCluster;
using lexora::testing::PgCluster;
using lexora::testing::TempDatabase;

namespace {

const QString kTable = u"Lisan"_s;

// Marks that plain matching tells apart, text that LIKE and SQL would read
// as syntax, and enough generated rows for a catch-up to be worth less than
// a build.
TempDatabase::Entries entries() {
    TempDatabase::Entries e = {
        {u"كتب"_s, u"الكتاب معروف، والجمع كُتُب"_s},
        {u"قلم"_s, u"القلم الذي يكتب به"_s},
        {u"موه"_s, u"المَاءُ معروف"_s},
        {u"بحر"_s, u"الماء الكثير ملحا كان أو عذبا"_s},
        {u"سمو"_s, u"السماء كل ما علاك فأظلك"_s},
        {u"رمز"_s, u"نسبة 50% من_الكل \\مسار 'مقتبس' 100%%"_s},
        {u"خط"_s, u"a_b and a%b and a\\b, it's \"quoted\""_s},
    };
    const QStringList words = {u"كتاب"_s, u"الماء"_s, u"مَاء"_s, u"قلم"_s,
                               u"کتاب"_s, u"سماء"_s,  u"ماء"_s};
    for (TempDatabase::Entry& g : TempDatabase::generated(words, 1200, 5, 7))
        e.push_back(std::move(g));
    return e;
}

const QStringList kSearches = {
    u"الماء"_s, u"معروف"_s, u"کتاب"_s,      u"كتب"_s,    u"الذی"_s,       u"ماء1"_s,
    u"سماء2"_s, u"زززز"_s,  u"  معروف\n"_s, u"50%"_s,    u"% م"_s,        u"من_ال"_s,
    u"_ال"_s,   u"\\مس"_s,  u"'مقتبس'"_s,   u"it's"_s,   u"a_b"_s,        u"a%b"_s,
    u"a\\b"_s,  u"%%%"_s,   u"___"_s,       u"\\\\\\"_s, u"\"quoted\""_s,
};

std::vector<qint64> sorted(std::vector<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::string> heads(const std::vector<FullTextIndex::Hit>& hits) {
    std::vector<std::string> h;
    for (const FullTextIndex::Hit& hit : hits)
        h.push_back(u"%1 %2"_s.arg(hit.id).arg(hit.vag).toStdString());
    return h;
}

// Indexes built from nothing on a copy of the SQLite file as it is now.
class FreshBuild {
public:
    explicit FreshBuild(const TempDatabase& file) {
        const QString copy = dir_.path() + u"/copy.mdb"_s;
        file.exec(u"VACUUM INTO '"_s + copy + u"'"_s);
        db_.open(copy);
        index_ = FullTextIndex::open(db_);
        EXPECT_TRUE(index_->build(kTable, false));
        EXPECT_TRUE(index_->build(kTable, true));
    }
    FullTextIndex& index() { return *index_; }

private:
    QTemporaryDir dir_;
    Database db_;
    std::unique_ptr<FullTextIndex> index_;
};

class PgFullText : public ::testing::Test {
protected:
    PgFullText() {
        database =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .toLower();
        pgCluster().createDatabase(database);
        schema::create(where());
        // The same rows in the same order, in one statement: the same ids.
        QString sql = u"INSERT INTO \"Lisan\" (vag, zvag, tarjome) VALUES "_s;
        bool first = true;
        for (const TempDatabase::Entry& e : entries()) {
            sql += (first ? u"("_s : u",("_s) + PgCluster::quoteLiteral(e.headword) + u","_s +
                   PgCluster::quoteLiteral(myzip(trimControls(e.headword))) + u","_s +
                   PgCluster::quoteLiteral(e.translation) + u")"_s;
            first = false;
        }
        both(sql);
        connection.open(where());
        index = FullTextIndex::open(connection);
    }

    QString where(const QString& user = QString::fromLatin1(PgCluster::kSuperuser)) const {
        return pgCluster().uri(database, user);
    }
    QString query(const QString& sql) const { return pgCluster().queryText(sql, database); }
    // The same change to the file and to the server, each made by a
    // connection of its own.
    void both(const QString& sql) {
        file.exec(sql);
        pgCluster().exec(sql, database);
    }

    // Every search of the table, plain and loose, against a fresh build:
    // the same ids, and the same entries in the same order. Returns the
    // builds the searches needed.
    int expectFreshAnswers(FullTextIndex& ix) {
        FreshBuild fresh(file);
        int builds = 0;
        qint64 hits = 0;
        for (const bool loose : {false, true}) {
            for (const QString& text : kSearches) {
                SCOPED_TRACE((u"%1 %2"_s.arg(text, loose ? u"loose"_s : u"plain"_s)).toStdString());
                const std::optional<std::vector<qint64>> ids =
                    ix.searchIds(kTable, text, loose, [&] {
                        ++builds;
                        return ix.build(kTable, loose);
                    });
                if (!ids) {
                    ADD_FAILURE() << "the search was not made";
                    continue;
                }
                const std::vector<qint64> expected =
                    sorted(fresh.index().searchIds(kTable, text, loose));
                EXPECT_EQ(sorted(*ids), expected);
                EXPECT_EQ(heads(ix.search(kTable, text, loose)),
                          heads(fresh.index().search(kTable, text, loose)));
                hits += qint64(expected.size());
            }
        }
        EXPECT_GT(hits, 0);
        return builds;
    }

    TempDatabase file;
    QString database;
    Database connection;
    std::unique_ptr<FullTextIndex> index;
};

TEST_F(PgFullText, AnswersAsAFreshBuildOfTheSameEntriesWithTheTrigramIndex) {
    EXPECT_FALSE(index->temporary());
    EXPECT_TRUE(index->needsBuild(kTable, false));
    EXPECT_THROW(index->searchIds(kTable, u"الماء"_s, false), Error);
    qint64 lastDone = 0, lastTotal = 0;
    ASSERT_TRUE(index->build(kTable, false, [&](qint64 done, qint64 total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
        return true;
    }));
    EXPECT_EQ(lastDone, qint64(entries().size()));
    EXPECT_EQ(lastTotal, lastDone);
    EXPECT_FALSE(index->needsBuild(kTable, false));
    // Only the loose index is still to build.
    EXPECT_EQ(expectFreshAnswers(*index), 1);
    EXPECT_THROW(index->searchIds(kTable, u"ما"_s, false), Error);
    // Text the server cannot hold is refused, and is no reason to build.
    EXPECT_THROW(index->searchIds(kTable, u"الم\u0000اء"_s, false), Error);
    EXPECT_FALSE(index->needsBuild(kTable, false));

    // Another user's program finds the index the server keeps built.
    Database other;
    other.open(where());
    const std::unique_ptr<FullTextIndex> second = FullTextIndex::open(other);
    EXPECT_FALSE(second->needsBuild(kTable, false));
    EXPECT_FALSE(second->needsBuild(kTable, true));
    EXPECT_EQ(expectFreshAnswers(*second), 0);

    // Arabic letters give trigrams in the database's locale, and the search
    // is one the trigram index answers.
    EXPECT_EQ(query(u"SELECT array_length(show_trgm('الماء'), 1)"_s), u"6"_s);
    const QString plan = query(u"SET enable_seqscan = off; EXPLAIN (FORMAT JSON) SELECT id FROM "
                               "\"lexora_fulltext_Lisan_plain\" WHERE folded LIKE '%الماء%'"_s);
    EXPECT_TRUE(plan.contains(u"Bitmap Index Scan"_s)) << plan.toStdString();
}

TEST_F(PgFullText, TakesInAnotherConnectionsInsertUpdateAndDelete) {
    ASSERT_EQ(expectFreshAnswers(*index), 2);
    both(u"INSERT INTO \"Lisan\" (vag, zvag, tarjome) VALUES ('جديد', 'جديد', "
         "'الماء معروف 50% a_b')"_s);
    both(u"UPDATE \"Lisan\" SET tarjome = 'ما يكتب به بالماء' WHERE vag = 'قلم'"_s);
    both(u"UPDATE \"Lisan\" SET tarjome = NULL WHERE vag = 'مدخل3'"_s);
    both(u"DELETE FROM \"Lisan\" WHERE vag IN ('بحر', 'رمز')"_s);
    both(u"UPDATE \"Lisan\" SET id = 90000 WHERE vag = 'موه'"_s);
    EXPECT_FALSE(index->needsBuild(kTable, false));
    EXPECT_FALSE(index->needsBuild(kTable, true));
    // Taken in from the log, not built again.
    EXPECT_EQ(expectFreshAnswers(*index), 0);
    EXPECT_EQ(query(u"SELECT min(upto) = (SELECT max(seq) FROM lexora_changes) FROM "
                    "lexora_fulltext_state WHERE tbl = 'Lisan'"_s),
              u"t"_s);
}

TEST_F(PgFullText, AChangeLoggedEarlierAndCommittedLaterIsNotMissed) {
    ASSERT_TRUE(index->build(kTable, false));
    // One writer logs first and commits last; another logs and commits in
    // between (here a superuser writing row and log by hand, so that it does
    // not queue behind the first for the change stamp). A position taken
    // between the two commits must not pass the first one's entry.
    pg::Connection early(where());
    early.begin();
    early.exec("INSERT INTO \"Lisan\" (id, vag, zvag, tarjome) VALUES (50000, 'أول', 'أول', "
               "'الماء الأول')");
    pgCluster().exec(u"SET session_replication_role = replica;"
                     "INSERT INTO \"Lisan\" (id, vag, zvag, tarjome) VALUES (50001, 'ثان', 'ثان', "
                     "'الماء الثاني');"
                     "INSERT INTO lexora_changes (tbl, id) VALUES ('Lisan', 50001)"_s,
                     database);
    file.exec(u"INSERT INTO \"Lisan\" (id, vag, zvag, tarjome) VALUES (50000, 'أول', 'أول', "
              "'الماء الأول'), (50001, 'ثان', 'ثان', 'الماء الثاني')"_s);
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        early.commit();
    });
    const std::vector<qint64> during = index->searchIds(kTable, u"الماء"_s, false);
    committer.join();
    // The search waited for the open writer, and has its entry.
    EXPECT_NE(std::find(during.begin(), during.end(), 50000), during.end());
    EXPECT_NE(std::find(during.begin(), during.end(), 50001), during.end());
    EXPECT_EQ(expectFreshAnswers(*index), 1);
}

TEST_F(PgFullText, AStaleOrDroppedIndexIsBuiltAgainAndACancelledBuildLeavesTheOld) {
    ASSERT_EQ(expectFreshAnswers(*index), 2);

    // A cancelled build keeps the index as it was.
    both(u"UPDATE \"Lisan\" SET tarjome = 'معروف الماء' WHERE vag = 'سمو'"_s);
    EXPECT_FALSE(index->build(kTable, false, [](qint64, qint64) { return false; }));
    EXPECT_FALSE(index->needsBuild(kTable, false));
    EXPECT_EQ(expectFreshAnswers(*index), 0);

    // The log trimmed past the index's position.
    pgCluster().exec(u"INSERT INTO lexora_changes (tbl, id) VALUES ('ar2fa', 1);"
                     "UPDATE lexora_fulltext_state SET upto = (SELECT max(seq) FROM "
                     "lexora_changes) WHERE tbl = ''"_s,
                     database);
    EXPECT_TRUE(index->needsBuild(kTable, false));
    EXPECT_TRUE(index->needsBuild(kTable, true));
    EXPECT_EQ(expectFreshAnswers(*index), 2);

    // Another folding, a dropped table.
    pgCluster().exec(u"UPDATE lexora_fulltext_state SET folding = folding + 1 "
                     "WHERE tbl = 'Lisan' AND NOT loose;"
                     "DROP TABLE \"lexora_fulltext_Lisan_loose\""_s,
                     database);
    EXPECT_TRUE(index->needsBuild(kTable, false));
    EXPECT_TRUE(index->needsBuild(kTable, true));
    EXPECT_EQ(expectFreshAnswers(*index), 2);

    // The log keeps its newest entries: an index that took in the trimmed
    // ones goes on, one that had not is built again.
    pgCluster().exec(u"INSERT INTO lexora_changes (tbl, id) "
                     "SELECT 'ar2fa', g FROM generate_series(1, 110000) g"_s,
                     database);
    both(u"UPDATE \"Lisan\" SET tarjome = 'الماء والسماء' WHERE vag = 'قلم'"_s);
    EXPECT_FALSE(index->searchIds(kTable, u"السماء"_s, false).empty());
    EXPECT_LE(query(u"SELECT count(*) FROM lexora_changes"_s).toLongLong(),
              PgFullTextIndex::kLogEntries);
    EXPECT_FALSE(index->needsBuild(kTable, false));
    EXPECT_TRUE(index->needsBuild(kTable, true));
    EXPECT_EQ(expectFreshAnswers(*index), 1);

    // Most of the table rewritten: building anew beats catching up.
    both(u"UPDATE \"Lisan\" SET tarjome = tarjome || ' ماء'"_s);
    EXPECT_TRUE(index->needsBuild(kTable, false));
    EXPECT_EQ(expectFreshAnswers(*index), 2);

    // A TRUNCATE logs no rows, and gives the table new storage.
    file.exec(u"DELETE FROM \"Lisan\" WHERE id > 3"_s);
    pgCluster().exec(u"CREATE TEMP TABLE kept AS SELECT * FROM \"Lisan\" WHERE id <= 3;"
                     "TRUNCATE \"Lisan\"; INSERT INTO \"Lisan\" SELECT * FROM kept"_s,
                     database);
    EXPECT_TRUE(index->needsBuild(kTable, false));
    EXPECT_EQ(expectFreshAnswers(*index), 2);
}

TEST_F(PgFullText, ARoleThatMayNotKeepTheSharedIndexBuildsItsOwn) {
    // A reader, and a writer of the dictionaries with no rights on the log.
    const QString reader = database + u"_reader"_s;
    pgCluster().createReadOnlyRole(reader, database);
    const QString writer = database + u"_writer"_s;
    pgCluster().createRole(writer);
    pgCluster().exec(u"GRANT SELECT, INSERT, UPDATE, DELETE ON ar2fa, fa2ar, \"Lisan\", "
                     "\"Sihah\" TO %1; GRANT SELECT ON lexora_meta TO %1; "
                     "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1"_s.arg(
                         PgCluster::quoteIdentifier(writer)),
                     database);
    int change = 0;
    for (const QString& role : {reader, writer}) {
        SCOPED_TRACE(role.toStdString());
        Database c;
        c.open(where(role));
        EXPECT_EQ(c.isReadOnly(), role == reader);
        const std::unique_ptr<FullTextIndex> own = FullTextIndex::open(c);
        EXPECT_TRUE(own->temporary());
        EXPECT_TRUE(own->needsBuild(kTable, false));
        EXPECT_EQ(expectFreshAnswers(*own), 2);
        EXPECT_FALSE(own->needsBuild(kTable, false));
        // Another connection's change: the own index is built again.
        both(u"UPDATE \"Lisan\" SET tarjome = 'الماء %1' WHERE vag = 'كتب'"_s.arg(++change));
        EXPECT_TRUE(own->needsBuild(kTable, true));
        EXPECT_EQ(expectFreshAnswers(*own), 2);
    }
    // Nothing was made on the server for them.
    EXPECT_EQ(query(u"SELECT to_regclass('lexora_fulltext_state') IS NULL"_s), u"t"_s);
}

} // namespace
