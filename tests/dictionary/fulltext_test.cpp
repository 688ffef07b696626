// Full-text search in translations and definitions: the index, how it stays
// in step with every writer of the file, and when it is built again.

#include "dictionary/folding.h"
#include "dictionary/import/text_transfer.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/fulltext_index.h"
#include "tests/support/temp_database.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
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

class FullText : public ::testing::Test {
protected:
    FullText() : db({}, {}, lisan()) { connection.open(db.path()); }

    QStringList found(const QString& text, bool loose = false) {
        if (index.needsBuild(u"Lisan"_s, loose)) {
            EXPECT_TRUE(index.build(u"Lisan"_s, loose));
        }
        QStringList heads;
        for (const FullTextIndex::Hit& h : index.search(u"Lisan"_s, text, loose))
            heads << h.vag;
        // The ids alone are the same entries.
        std::vector<qint64> ids = index.searchIds(u"Lisan"_s, text, loose);
        EXPECT_EQ(ids.size(), size_t(heads.size()));
        return heads;
    }

    TempDatabase db;
    Database connection;
    FullTextIndex index{connection};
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
}

TEST_F(FullText, NeedsThreeLettersOnceFolded) {
    EXPECT_FALSE(FullTextIndex::longEnough(u"ما"_s));
    EXPECT_FALSE(FullTextIndex::longEnough(u" م\u064Eا "_s)); // the mark does not count
    EXPECT_TRUE(FullTextIndex::longEnough(u"ماء"_s));
    ASSERT_TRUE(index.build(u"Lisan"_s, false));
    EXPECT_THROW(index.search(u"Lisan"_s, u"ما"_s, false), Error);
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
        t.setText(u"tarjome", u"ما يكتب به بالماء"_s);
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
    EXPECT_FALSE(index.needsBuild(u"Lisan"_s, false));
    EXPECT_EQ(found(u"الماء"_s), (QStringList{u"عين"_s, u"قلم"_s}));
    // What every index has taken in is dropped from the log.
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM lexora_changes"_s), u"0"_s);
    // The index is a file of its own; the dictionary file holds only the log.
    EXPECT_TRUE(QFileInfo::exists(FullTextIndex::indexPathFor(db.path())));
    EXPECT_EQ(db.queryText(u"SELECT count(*) FROM sqlite_master WHERE name LIKE 'ft%'"_s), u"0"_s);
}

TEST_F(FullText, AStaleIndexIsBuiltAgain) {
    ASSERT_EQ(found(u"معروف"_s), (QStringList{u"كتب"_s, u"موه"_s}));
    // A writer dropped a trigger: changes may have gone unlogged.
    db.exec(u"DROP TRIGGER lexora_changes_Lisan_update"_s);
    db.exec(u"UPDATE Lisan SET tarjome = 'معروف' WHERE vag = 'بحر'"_s);
    EXPECT_TRUE(index.needsBuild(u"Lisan"_s, false));
    EXPECT_EQ(found(u"معروف"_s), (QStringList{u"بحر"_s, u"كتب"_s, u"موه"_s}));
    EXPECT_FALSE(index.needsBuild(u"Lisan"_s, false));

    // An index made for another file beside this one: its token differs.
    TempDatabase other({}, {}, {{u"غيث"_s, u"المطر معروف"_s}});
    {
        Database c;
        c.open(other.path());
        FullTextIndex i(c);
        ASSERT_TRUE(i.build(u"Lisan"_s, false));
    }
    connection.close();
    QFile::remove(FullTextIndex::indexPathFor(db.path()));
    ASSERT_TRUE(QFile::copy(FullTextIndex::indexPathFor(other.path()),
                            FullTextIndex::indexPathFor(db.path())));
    connection.open(db.path());
    FullTextIndex fresh(connection);
    EXPECT_TRUE(fresh.needsBuild(u"Lisan"_s, false));
    ASSERT_TRUE(fresh.build(u"Lisan"_s, false));
    EXPECT_EQ(fresh.searchIds(u"Lisan"_s, u"المطر"_s, false).size(), 0u);

    // A missing index file is simply built.
    connection.close();
    QFile::remove(FullTextIndex::indexPathFor(db.path()));
    connection.open(db.path());
    FullTextIndex again(connection);
    EXPECT_TRUE(again.needsBuild(u"Lisan"_s, false));
}

TEST_F(FullText, ACancelledBuildLeavesNothing) {
    int calls = 0;
    EXPECT_FALSE(index.build(u"Lisan"_s, false, [&](qint64, qint64) { return ++calls < 1; }));
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(index.needsBuild(u"Lisan"_s, false));
    EXPECT_THROW(index.searchIds(u"Lisan"_s, u"معروف"_s, false), Error);
    EXPECT_EQ(found(u"معروف"_s).size(), 2);
}

TEST(FullTextReadOnly, BuildsInATemporaryFileAndWritesNothingBesideTheDatabase) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files";
    TempDatabase db({}, {}, lisan());
    QFile(db.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QFile(db.folder() + u"data"_s)
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup);
    Database c;
    c.open(db.path());
    ASSERT_TRUE(c.isReadOnly());
    FullTextIndex index(c);
    ASSERT_TRUE(index.build(u"Lisan"_s, false));
    EXPECT_EQ(index.searchIds(u"Lisan"_s, u"معروف"_s, false).size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(FullTextIndex::indexPathFor(db.path())));
    EXPECT_EQ(index.fileSize(), 0);
    QFile(db.folder() + u"data"_s)
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
