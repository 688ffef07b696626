// Full-text search in translations and definitions: the index, how it stays
// in step with every writer of the file, and when it is built again.

#include "dictionary/folding.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/fulltext_index.h"
#include "dictionary/store/sqlite_fulltext.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

TempDatabase::Entries lisan() {
    return {{u"كتب"_s, u"الكتاب معروف، والجمع كُتُب"_s},
            {u"قلم"_s, u"القلم الذي يكتب به"_s},
            {u"موه"_s, u"المَاءُ معروف"_s},
            {u"بحر"_s, u"الماء الكثير ملحا كان أو عذبا"_s},
            {u"سمو"_s, u"السماء كل ما علاك فأظلك"_s}};
}

// The ids an index built from nothing finds in a copy of the file as it is
// now: what every search must answer, whatever happened to the index.
std::vector<qint64> freshIds(const TempDatabase& db, const QString& text, bool loose = false) {
    QTemporaryDir dir;
    const QString copy = dir.path() + u"/copy.mdb"_s;
    db.exec(u"VACUUM INTO '"_s + copy + u"'"_s);
    Database c;
    c.open(copy);
    const std::unique_ptr<FullTextIndex> fresh = FullTextIndex::open(c);
    EXPECT_TRUE(fresh->build(u"Lisan"_s, loose));
    std::vector<qint64> ids = fresh->searchIds(u"Lisan"_s, text, loose);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A search that builds the index whenever it has to, as the window and the
// command line search.
std::vector<qint64> searched(FullTextIndex& index, const QString& text, bool loose = false) {
    std::optional<std::vector<qint64>> ids =
        index.searchIds(u"Lisan"_s, text, loose, [&] { return index.build(u"Lisan"_s, loose); });
    EXPECT_TRUE(ids.has_value());
    std::vector<qint64> sorted = ids.value_or(std::vector<qint64>());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

class FullText : public ::testing::Test {
protected:
    FullText() : db({}, {}, lisan()) {
        connection.open(db.path());
        index = FullTextIndex::open(connection);
    }

    QStringList found(const QString& text, bool loose = false) {
        if (index->needsBuild(u"Lisan"_s, loose)) {
            EXPECT_TRUE(index->build(u"Lisan"_s, loose));
        }
        QStringList heads;
        for (const FullTextIndex::Hit& h : index->search(u"Lisan"_s, text, loose))
            heads << h.vag;
        // The ids alone are the same entries.
        std::vector<qint64> ids = index->searchIds(u"Lisan"_s, text, loose);
        EXPECT_EQ(ids.size(), size_t(heads.size()));
        return heads;
    }

    TempDatabase db;
    Database connection;
    std::unique_ptr<FullTextIndex> index;
};

TEST_F(FullText, FindsTheTextInDefinitionsAsFoldedAndInListOrder) {
    // Hits in zvag order; keheh and Farsi yeh meet kaf and yeh.
    EXPECT_EQ(found(u"الماء"_s), (QStringList{u"بحر"_s}));
    EXPECT_EQ(found(u"کتاب"_s), (QStringList{u"كتب"_s}));
    EXPECT_EQ(found(u"معروف"_s), (QStringList{u"كتب"_s, u"موه"_s}));
    EXPECT_EQ(found(u"الذی"_s), (QStringList{u"قلم"_s}));
    // Misses, and marks that plain matching tells apart.
    EXPECT_EQ(found(u"زززز"_s), QStringList());
    EXPECT_EQ(found(u"كتب"_s), (QStringList{u"قلم"_s}));
    EXPECT_EQ(found(u"الماء"_s, true), (QStringList{u"بحر"_s, u"موه"_s}));
    EXPECT_EQ(found(u"كتب"_s, true), (QStringList{u"قلم"_s, u"كتب"_s}));
    // Blanks at the ends are trimmed; a quote is only a character.
    EXPECT_EQ(found(u"  معروف\n"_s), (QStringList{u"كتب"_s, u"موه"_s}));
    EXPECT_EQ(found(u"\"ما\""_s), QStringList());
    // A character the query cannot hold is no reason to drop the index.
    try {
        index->searchIds(u"Lisan"_s, u"الم\u0000اء"_s, false);
    } catch (const Error&) {
    }
    EXPECT_FALSE(index->needsBuild(u"Lisan"_s, false));
}

TEST_F(FullText, NeedsThreeLettersOnceFolded) {
    EXPECT_FALSE(FullTextIndex::longEnough(u"ما"_s));
    EXPECT_FALSE(FullTextIndex::longEnough(u" م\u064Eا "_s)); // the mark does not count
    EXPECT_TRUE(FullTextIndex::longEnough(u"ماء"_s));
    ASSERT_TRUE(index->build(u"Lisan"_s, false));
    EXPECT_THROW(index->search(u"Lisan"_s, u"ما"_s, false), Error);
}

TEST_F(FullText, StaysInStepWithAPostAnImportAndAnotherProgram) {
    ASSERT_EQ(found(u"الماء"_s), (QStringList{u"بحر"_s}));
    {
        // A post through the store, as the window makes it.
        DictionaryStore store;
        store.open(db.path());
        TableDataset& t = store.ADOTable5;
        ASSERT_TRUE(t.locate(u"zvag", u"قلم"));
        t.edit();
        t.change({.tarjome = u"ما يكتب به بالماء"_s});
        t.post();
    }
    EXPECT_EQ(found(u"الماء"_s), (QStringList{u"بحر"_s, u"قلم"_s}));
    // An import in one transaction.
    import::importEntries(db.path(), u"Lisan"_s, {{ u"نهر"_s, u"الماء الجاري"_s, 1 }}, {});
    EXPECT_EQ(found(u"الماء"_s), (QStringList{u"بحر"_s, u"قلم"_s, u"نهر"_s}));
    // Another program's update, delete and insert, straight into the file.
    db.exec(u"UPDATE Lisan SET tarjome = 'ملح' WHERE vag = 'بحر'"_s);
    db.exec(u"DELETE FROM Lisan WHERE vag = 'نهر'"_s);
    db.exec(u"INSERT INTO Lisan (vag, zvag, tarjome) VALUES ('عين', 'عين', 'ينبوع الماء')"_s);
    EXPECT_FALSE(index->needsBuild(u"Lisan"_s, false));
    EXPECT_EQ(found(u"الماء"_s), (QStringList{u"عين"_s, u"قلم"_s}));
    // Taking changes in writes to the index alone: the log keeps them for
    // any other index of the file.
    EXPECT_NE(db.queryText(u"SELECT count(*) FROM lexora_changes"_s), u"0"_s);
    // The index is a file of its own; the dictionary file holds only the log.
    EXPECT_TRUE(QFileInfo::exists(SqliteFullTextIndex::indexPathFor(db.path())));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM sqlite_master WHERE name LIKE 'ft%'"_s), u"0"_s);
}

TEST_F(FullText, AStaleIndexIsBuiltAgain) {
    ASSERT_EQ(found(u"معروف"_s), (QStringList{u"كتب"_s, u"موه"_s}));
    // A writer dropped a trigger: changes may have gone unlogged.
    db.exec(u"DROP TRIGGER lexora_changes_Lisan_update"_s);
    db.exec(u"UPDATE Lisan SET tarjome = 'معروف' WHERE vag = 'بحر'"_s);
    EXPECT_TRUE(index->needsBuild(u"Lisan"_s, false));
    EXPECT_EQ(found(u"معروف"_s), (QStringList{u"بحر"_s, u"كتب"_s, u"موه"_s}));
    EXPECT_FALSE(index->needsBuild(u"Lisan"_s, false));

    // An index made for another file beside this one: its log's stamps differ.
    TempDatabase other({}, {}, {{u"غيث"_s, u"المطر معروف"_s}});
    {
        Database c;
        c.open(other.path());
        const std::unique_ptr<FullTextIndex> i = FullTextIndex::open(c);
        ASSERT_TRUE(i->build(u"Lisan"_s, false));
    }
    connection.close();
    QFile::remove(SqliteFullTextIndex::indexPathFor(db.path()));
    ASSERT_TRUE(QFile::copy(SqliteFullTextIndex::indexPathFor(other.path()),
                            SqliteFullTextIndex::indexPathFor(db.path())));
    connection.open(db.path());
    const std::unique_ptr<FullTextIndex> fresh = FullTextIndex::open(connection);
    EXPECT_TRUE(fresh->needsBuild(u"Lisan"_s, false));
    ASSERT_TRUE(fresh->build(u"Lisan"_s, false));
    EXPECT_EQ(fresh->searchIds(u"Lisan"_s, u"المطر"_s, false).size(), 0u);

    // A missing index file is simply built.
    connection.close();
    QFile::remove(SqliteFullTextIndex::indexPathFor(db.path()));
    connection.open(db.path());
    const std::unique_ptr<FullTextIndex> again = FullTextIndex::open(connection);
    EXPECT_TRUE(again->needsBuild(u"Lisan"_s, false));
}

TEST_F(FullText, FollowsItsConnectionToAnotherFile) {
    ASSERT_EQ(found(u"معروف"_s).size(), 2);
    TempDatabase other({}, {}, {{u"غيث"_s, u"المطر معروف"_s}});
    connection.close();
    connection.open(other.path());
    EXPECT_EQ(found(u"معروف"_s), (QStringList{u"غيث"_s}));
    EXPECT_TRUE(QFileInfo::exists(SqliteFullTextIndex::indexPathFor(other.path())));
}

TEST_F(FullText, ACancelledBuildLeavesNothing) {
    int calls = 0;
    EXPECT_FALSE(index->build(u"Lisan"_s, false, [&](qint64, qint64) { return ++calls < 1; }));
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(index->needsBuild(u"Lisan"_s, false));
    EXPECT_THROW(index->searchIds(u"Lisan"_s, u"معروف"_s, false), Error);
    EXPECT_EQ(found(u"معروف"_s).size(), 2);
}

// A file that may not be written is opened read-only: its index lives in a
// temporary file and nothing is written beside it. Root may write anything,
// so under root the check runs in a child that has become an ordinary user;
// the child reads only the database, in a folder every user may read.
void asUnprivilegedReader(TempDatabase& db, const std::function<void()>& body) {
    const QString data = QFileInfo(db.path()).absolutePath();
    if (geteuid() != 0) {
        QFile(db.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        QFile(data).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        body();
        QFile(data).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ExeOwner);
        return;
    }
    const auto everyoneReads = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                               QFileDevice::ExeOther;
    QFile(db.folder()).setPermissions(everyoneReads);
    QFile(data).setPermissions(everyoneReads);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                _exit(2);
            body();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FullTextReadOnly, BuildsInATemporaryFileAndAnswersAsAFreshBuild) {
    // Without a log, and with one that a writable connection put there and
    // that another program's writes have filled since.
    for (const bool withLog : {false, true}) {
        SCOPED_TRACE(withLog);
        TempDatabase db({}, {}, lisan());
        if (withLog) {
            Database c;
            c.open(db.path());
            const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
            ASSERT_TRUE(index->build(u"Lisan"_s, false));
            c.close();
            QFile::remove(SqliteFullTextIndex::indexPathFor(db.path()));
            db.exec(u"UPDATE Lisan SET tarjome = 'معروف' WHERE vag = 'بحر'"_s);
        }
        const std::vector<qint64> expected = freshIds(db, u"معروف"_s);
        ASSERT_EQ(expected.size(), withLog ? 3u : 2u);
        asUnprivilegedReader(db, [&] {
            Database c;
            c.open(db.path());
            ASSERT_TRUE(c.isReadOnly());
            const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
            EXPECT_TRUE(index->temporary());
            EXPECT_EQ(searched(*index, u"معروف"_s), expected);
            EXPECT_FALSE(index->needsBuild(u"Lisan"_s, false));
            EXPECT_EQ(searched(*index, u"معروف"_s), expected);
            EXPECT_FALSE(QFileInfo::exists(SqliteFullTextIndex::indexPathFor(db.path())));
            EXPECT_EQ(index->fileSize(), 0);
        });
    }
}

TEST(FullTextTemporary, ATemporaryIndexSeesTheSavesOfItsOwnConnection) {
    TempDatabase db({}, {}, lisan());
    // Something that is no file where the index would go.
    ASSERT_TRUE(QDir().mkdir(SqliteFullTextIndex::indexPathFor(db.path())));
    DictionaryStore store;
    store.open(db.path());
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(store.ADOConnection1);
    EXPECT_TRUE(index->temporary());
    EXPECT_EQ(searched(*index, u"الماء"_s), freshIds(db, u"الماء"_s));
    TableDataset& t = store.ADOTable5;
    ASSERT_TRUE(t.locate(u"zvag", u"قلم"));
    t.edit();
    t.change({.tarjome = u"ما يكتب به بالماء"_s});
    t.post();
    const std::vector<qint64> expected = freshIds(db, u"الماء"_s);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(searched(*index, u"الماء"_s), expected);
}

TEST(FullTextNames, EachNameOfTheFileKeepsItsOwnIndexTrue) {
    TempDatabase db({}, {}, lisan());
    QTemporaryDir elsewhere;
    const QString link = elsewhere.path() + u"/other name.mdb"_s;
    ASSERT_TRUE(QFile::link(db.path(), link));
    Database byPath, byLink;
    byPath.open(db.path());
    byLink.open(link);
    const std::unique_ptr<FullTextIndex> first = FullTextIndex::open(byPath);
    const std::unique_ptr<FullTextIndex> second = FullTextIndex::open(byLink);
    EXPECT_EQ(searched(*first, u"الماء"_s), freshIds(db, u"الماء"_s));
    EXPECT_EQ(searched(*second, u"الماء"_s), freshIds(db, u"الماء"_s));
    // Changes taken in through one name stay in the log for the other.
    const QString writes[] = {
        u"UPDATE Lisan SET tarjome = 'الماء العذب' WHERE vag = 'قلم'"_s,
        u"UPDATE Lisan SET tarjome = 'ملح' WHERE vag = 'بحر'"_s,
        u"INSERT INTO Lisan (vag, zvag, tarjome) VALUES ('نهر', 'نهر', 'الماء الجاري')"_s,
        u"DELETE FROM Lisan WHERE vag = 'قلم'"_s,
    };
    int round = 0;
    for (const QString& sql : writes) {
        db.exec(sql);
        const std::vector<qint64> expected = freshIds(db, u"الماء"_s);
        FullTextIndex& one = round++ % 2 ? *second : *first;
        FullTextIndex& other = &one == first.get() ? *second : *first;
        EXPECT_EQ(searched(one, u"الماء"_s), expected) << sql.toStdString();
        EXPECT_EQ(searched(other, u"الماء"_s), expected) << sql.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(SqliteFullTextIndex::indexPathFor(link)));
}

TEST(FullTextNames, TheIndexOfANameThatLooksLikeAUriIsBesideIt) {
    TempDatabase db({}, {}, lisan());
    QTemporaryDir elsewhere;
    const QString odd = elsewhere.path() + u"/file:odd?name#1.mdb"_s;
    ASSERT_TRUE(QFile::copy(db.path(), odd));
    Database c;
    c.open(odd);
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
    EXPECT_EQ(searched(*index, u"معروف"_s), freshIds(db, u"معروف"_s));
    EXPECT_FALSE(index->temporary());
    EXPECT_TRUE(QFileInfo(SqliteFullTextIndex::indexPathFor(odd)).isFile());
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files),
              (QStringList{u"file:odd?name#1.mdb"_s, u"file:odd?name#1.mdb-shm"_s,
                           u"file:odd?name#1.mdb-wal"_s, u"file:odd?name#1.mdb.fulltext"_s}));
}

TEST(FullTextHistory, AnOlderCopyRestoredAndWrittenToIsNotTakenForTheIndexedOne) {
    // The copy is k writes behind the index; after it is restored, j writes
    // are made to it: fewer, as many, and more than it missed.
    for (const int written : {1, 2, 3}) {
        SCOPED_TRACE(written);
        TempDatabase db({}, {}, lisan());
        QTemporaryDir keep;
        const QString old = keep.path() + u"/old.mdb"_s;
        {
            Database c;
            c.open(db.path());
            const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
            EXPECT_EQ(searched(*index, u"الماء"_s), freshIds(db, u"الماء"_s));
            db.exec(u"VACUUM INTO '"_s + old + u"'"_s);
            db.exec(u"UPDATE Lisan SET tarjome = 'الماء العذب' WHERE vag = 'قلم'"_s);
            db.exec(u"UPDATE Lisan SET tarjome = 'النار' WHERE vag = 'موه'"_s);
            EXPECT_EQ(searched(*index, u"الماء"_s), freshIds(db, u"الماء"_s));
        }
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(db.path() + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(old, db.path()));
        const QString restoredWrites[] = {
            u"UPDATE Lisan SET tarjome = 'الماء الجديد' WHERE vag = 'سمو'"_s,
            u"UPDATE Lisan SET tarjome = 'ملح' WHERE vag = 'بحر'"_s,
            u"INSERT INTO Lisan (vag, zvag, tarjome) VALUES ('نهر', 'نهر', 'الماء الجاري')"_s,
        };
        for (int i = 0; i < written; ++i)
            db.exec(restoredWrites[i]);
        Database c;
        c.open(db.path());
        const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
        for (const QString& text : {u"الماء"_s, u"العذب"_s, u"الجديد"_s})
            EXPECT_EQ(searched(*index, text), freshIds(db, text)) << text.toStdString();
    }
}

TEST(FullTextHistory, TheLogKeepsItsNewestEntriesAndAnIndexBehindThemIsBuiltAgain) {
    TempDatabase db({}, {}, lisan());
    Database c;
    c.open(db.path());
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
    EXPECT_EQ(searched(*index, u"الماء"_s), freshIds(db, u"الماء"_s));
    db.exec(u"UPDATE Lisan SET tarjome = 'الماء العذب' WHERE vag = 'قلم'"_s);
    // Another program logs more than the log keeps (as many writes to
    // other dictionaries would).
    db.exec(
        u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO lexora_changes (tbl, id, stamp) SELECT 'ar2fa', i, randomblob(8) FROM n"_s.arg(
            SqliteFullTextIndex::kLogEntries));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM lexora_changes"_s),
              QString::number(SqliteFullTextIndex::kLogEntries));
    EXPECT_TRUE(index->needsBuild(u"Lisan"_s, false));
    EXPECT_EQ(searched(*index, u"الماء"_s), freshIds(db, u"الماء"_s));
    EXPECT_EQ(searched(*index, u"الماء"_s).size(), 2u);
}

TEST(FullTextHistory, AnOlderLogWithoutStampsIsBroughtUpToDateInPlace) {
    TempDatabase db({}, {}, lisan());
    // The log in the older layout: no stamps, emptied by its
    // catch-up, and a trigger that logs without one.
    db.exec(u"CREATE TABLE lexora_changes (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
            "tbl TEXT NOT NULL, id INTEGER NOT NULL); "
            "CREATE TRIGGER lexora_changes_Lisan_update AFTER UPDATE OF id, tarjome ON Lisan "
            "BEGIN INSERT INTO lexora_changes (tbl, id) VALUES ('Lisan', OLD.id); END"_s);
    Database c;
    c.open(db.path());
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
    EXPECT_EQ(searched(*index, u"الماء"_s), freshIds(db, u"الماء"_s));
    db.exec(u"UPDATE Lisan SET tarjome = 'الماء العذب' WHERE vag = 'قلم'"_s);
    EXPECT_FALSE(index->needsBuild(u"Lisan"_s, false));
    EXPECT_EQ(searched(*index, u"الماء"_s), freshIds(db, u"الماء"_s));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM lexora_changes WHERE stamp IS NULL"_s), u"0"_s);
}

// Enough entries for an index of many pages.
TempDatabase::Entries manyEntries() {
    return TempDatabase::generated({u"الماء"_s, u"النار"_s, u"الأرض"_s, u"السماء"_s, u"الريح"_s,
                                    u"الشجر"_s, u"الحجر"_s, u"البحر"_s, u"النهر"_s, u"الجبل"_s},
                                   600, 12, 7);
}

TEST(FullTextDamage, ADamagedIndexFileIsDroppedAndBuiltAgain) {
    TempDatabase db({}, {}, manyEntries());
    const QString file = SqliteFullTextIndex::indexPathFor(db.path());
    const QString texts[] = {u"الماء1"_s, u"النهر"_s, u"الجبل49"_s, u"السماء3 "_s};
    std::vector<std::vector<qint64>> expected;
    for (const QString& t : texts)
        expected.push_back(freshIds(db, t));
    {
        Database c;
        c.open(db.path());
        const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
        EXPECT_EQ(searched(*index, texts[0]), expected[0]);
        ASSERT_FALSE(index->temporary());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sound = f.readAll();
    f.close();
    constexpr int kPage = 4096;
    const int pages = int(sound.size() / kPage);
    ASSERT_GT(pages, 8);
    // Every page zeroed in turn, half a page zeroed, and the file cut short
    // at and between page boundaries.
    std::vector<std::pair<std::string, QByteArray>> variants;
    for (int p = 0; p < pages; ++p) {
        QByteArray bad = sound;
        bad.replace(p * kPage, kPage, QByteArray(kPage, '\0'));
        variants.push_back({"page " + std::to_string(p + 1) + " zeroed", bad});
    }
    for (int p : {1, pages / 2, pages - 1}) {
        QByteArray bad = sound;
        bad.replace(p * kPage + 1000, 1500, QByteArray(1500, '\0'));
        variants.push_back({"part of page " + std::to_string(p + 1) + " zeroed", bad});
    }
    for (qsizetype size : {qsizetype(0), qsizetype(50), qsizetype(kPage), qsizetype(kPage + 100),
                           sound.size() / 2, sound.size() - kPage, sound.size() - 10})
        variants.push_back({"cut to " + std::to_string(size), sound.left(size)});
    for (const auto& [what, bytes] : variants) {
        SCOPED_TRACE(what);
        QFile::remove(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Database c;
        c.open(db.path());
        const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
        for (size_t i = 0; i < std::size(texts); ++i)
            EXPECT_EQ(searched(*index, texts[i]), expected[i]);
        // Built again, it stays: the next search needs no build.
        EXPECT_FALSE(index->needsBuild(u"Lisan"_s, false));
    }
}

TEST(FullTextDamage, AnIndexFileOfAnotherLayoutIsBuiltAgain) {
    TempDatabase db({}, {}, lisan());
    const QString file = SqliteFullTextIndex::indexPathFor(db.path());
    // A database without page checksums where the index goes: its first
    // page fails the check, so it is no index of ours whatever it holds.
    TempDatabase other({}, {}, lisan());
    ASSERT_TRUE(QFile::copy(other.path(), file));
    Database c;
    c.open(db.path());
    const std::unique_ptr<FullTextIndex> index = FullTextIndex::open(c);
    EXPECT_TRUE(index->needsBuild(u"Lisan"_s, false));
    EXPECT_EQ(searched(*index, u"معروف"_s), freshIds(db, u"معروف"_s));
    EXPECT_FALSE(index->temporary());
}

} // namespace
