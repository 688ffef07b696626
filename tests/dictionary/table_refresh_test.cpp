#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/row_store.h"
#include "tests/support/temp_database.h"

#include <gtest/gtest.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace {

// Counts what a store tells its views.
struct CountingListener : RowStoreListener {
    int added = 0;
    int changed = 0;
    int removed = 0;
    int resets = 0;
    void storeRowAdded(uint32_t, const void*) override { ++added; }
    void storeRowChanged(uint32_t, const QString&, bool) override { ++changed; }
    void storeRowRemoved(uint32_t, const QString&, bool) override { ++removed; }
    void storeReset(const std::vector<uint32_t>&) override { ++resets; }
};

constexpr int kRows = 20000;

// `count` rows PREFIX00000, PREFIX00001, ... written by one statement; with
// `reversed` the first id gets the last headword, so every row re-keys.
QString fillSql(const QString& prefix, int count, bool reversed) {
    const QString number = reversed ? u"%1 - i"_s.arg(count - 1) : u"i"_s;
    return uR"(WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO ar2fa (vag, zvag, tarjome)
SELECT printf('%2%05d', %3), printf('%2%05d', %3), printf('t%05d', i) FROM n;)"_s.arg(count - 1)
        .arg(prefix, number);
}

} // namespace

// Another program replaces a large dictionary (an import with --replace)
// while a list shows it. The file gives the old ids again to rows with other
// keys: taken in row by row, each would move in the index and in every list.
// The store reads the table once and tells its views once; the list shows
// the new rows, on its row where that id is still there.
TEST(TableRefresh, AReplacedTableIsTakenInWithOneReset) {
    struct Case {
        const char* name;
        int newRows;
        int currentId;
        // Where the list stands after the refresh.
        int expectedPos;
        QString expectedHeadword;
    };
    const Case cases[] = {
        // Ids 1..20000 again, in reversed key order: id 7 is now n19993.
        {"same ids, every row re-keyed", kRows, 7, kRows - 7, u"n19993"_s},
        // Id 15000 is gone; the list stays at its place, now the last row.
        {"fewer rows, the current one gone", 5000, 15000, 4999, u"n04999"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabase db;
        db.exec(fillSql(u"o"_s, kRows, false));
        DictionaryStore store;
        store.open(db.path());
        TableDataset& list = store.ADOTable2;
        ASSERT_EQ(list.rowCount(), kRows);
        list.moveTo(c.currentId - 1);
        ASSERT_EQ(list.idAt(list.currentPos()), c.currentId);
        // A filtered list over the same table keeps the rows it found that
        // are left, in key order.
        store.ADOQuery1.open(DictionaryKind::ar2fa, u"o0000"_s);
        ASSERT_EQ(store.ADOQuery1.rowCount(), 10);

        CountingListener counts;
        RowStore& rows = store.tables().table(u"ar2fa"_s);
        rows.addListener(&counts);
        // A server's table gives its ids from a sequence: started again, as
        // a file gives them.
        const QString idsAgain = TempDatabase::onServer()
                                     ? u"SELECT setval(pg_get_serial_sequence('ar2fa', 'id'), 1, "
                                       "false); "_s
                                     : QString();
        db.exec(u"BEGIN; DELETE FROM ar2fa; "_s + idsAgain + fillSql(u"n"_s, c.newRows, true) +
                u" COMMIT;"_s);
        EXPECT_TRUE(store.tables().catchUpWithOtherWriters());
        rows.removeListener(&counts);

        EXPECT_EQ(counts.resets, 1);
        EXPECT_EQ(counts.changed + counts.added + counts.removed, 0);
        EXPECT_EQ(list.rowCount(), c.newRows);
        EXPECT_EQ(list.rowAt(0).text(Column::Vag), u"n00000"_s);
        EXPECT_EQ(list.rowAt(c.newRows - 1).text(Column::Vag),
                  u"n%1"_s.arg(c.newRows - 1, 5, 10, QChar(u'0')));
        EXPECT_EQ(list.currentPos(), c.expectedPos);
        EXPECT_EQ(list.rowAt(list.currentPos()).text(Column::Vag), c.expectedHeadword);
        EXPECT_EQ(list.text(u"tarjome"_s), db.queryText(u"SELECT tarjome FROM ar2fa WHERE vag='"_s +
                                                        c.expectedHeadword + u"'"_s));
        ASSERT_EQ(store.ADOQuery1.rowCount(), 10);
        for (int i = 1; i < 10; ++i)
            EXPECT_LT(store.ADOQuery1.rowAt(i - 1).text(Column::Zvag),
                      store.ADOQuery1.rowAt(i).text(Column::Zvag));
        // The store is whole again: a look-up and a save work on it.
        EXPECT_TRUE(list.locate(u"zvag"_s, u"n00042"_s));
        list.updateCurrent({.tarjome = u"edited"_s});
        EXPECT_EQ(db.queryText(u"SELECT tarjome FROM ar2fa WHERE vag='n00042'"_s), u"edited"_s);
    }
}

// Another program's edit of a few entries is told row by row, so a list
// keeps its selection and scrolling and only those rows repaint.
TEST(TableRefresh, AFewChangesAreToldRowByRow) {
    TempDatabase db;
    db.exec(fillSql(u"o"_s, kRows, false));
    DictionaryStore store;
    store.open(db.path());
    CountingListener counts;
    RowStore& rows = store.tables().table(u"ar2fa"_s);
    rows.addListener(&counts);
    db.exec(u"BEGIN; UPDATE ar2fa SET tarjome='x' WHERE id<=3; DELETE FROM ar2fa WHERE id=4; "
            "INSERT INTO ar2fa (vag, zvag, tarjome) VALUES ('p', 'p', 'q'); COMMIT;"_s);
    EXPECT_TRUE(store.tables().catchUpWithOtherWriters());
    rows.removeListener(&counts);
    EXPECT_EQ(counts.resets, 0);
    EXPECT_EQ(counts.changed, 3);
    EXPECT_EQ(counts.removed, 1);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(store.ADOTable2.rowCount(), kRows);
}
