#include "dictionary/entry_list.h"
#include "dictionary/folding.h"
#include "dictionary/lexora_error.h"
#include "dictionary/reverse_sync.h"
#include "dictionary/store/dictionary_store.h"
#include "dictionary/store/row_store.h"
#include "tests/support/error_of.h"
#include "tests/support/odd_rows.h"
#include "tests/support/temp_database.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

using lexora::testing::errorOf;

namespace {

// Headwords in the order the list shows them.
QStringList listed(Dataset& ds) {
    QStringList out;
    for (int i = 0; i < ds.displayCount(); ++i)
        out << ds.rowAt(i).text(Column::Vag);
    return out;
}

class Store : public ::testing::Test {
protected:
    Store()
        : db({{u"ب"_s, u"x"_s}, {u"ا"_s, u"y"_s}, {u"پا"_s, u"z"_s}, {u"بيت"_s, u"w"_s}},
             {{u"نامه"_s, u"رسالة"_s}}, {{u"abc"_s, u"one"_s}, {u"ab"_s, u"two"_s}}, {}) {
        store.open(db.path());
    }
    TempDatabase db;
    DictionaryStore store;
};

// ---- opening --------------------------------------------------------------

TEST_F(Store, OpensEveryTableInKeyOrderOnItsFirstRow) {
    // peh folds to beh + three yehs, so پا sorts after بيت
    EXPECT_EQ(listed(store.ADOTable2), (QStringList{u"ا"_s, u"ب"_s, u"بيت"_s, u"پا"_s}));
    EXPECT_EQ(store.ADOTable2.currentPos(), 0);
    EXPECT_EQ(store.ADOTable2.rowCount(), 4);
    EXPECT_EQ(store.ADOTable6.rowCount(), 0);
    EXPECT_EQ(store.ADOTable6.currentPos(), -1);
    EXPECT_EQ(store.ADOTable6.text(u"vag"_s), QString());
}

TEST(StoreOpen, ReportsEachBrokenFileClearly) {
    LEXORA_SKIP_ON_SERVER("damaged and foreign files are a file's matter");
    TempDatabase db;
    DictionaryStore store;
    EXPECT_TRUE(
        errorOf([&] { store.open(db.folder() + "missing.mdb"); }).contains("does not exist"));

    const QString access = db.folder() + "access.mdb";
    QFile f(access);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(200, '\0'));
    f.close();
    EXPECT_TRUE(errorOf([&] { store.open(access); }).contains("Access"));

    const QString text = db.folder() + "notes.mdb";
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("just some words, not a database at all\n");
    t.close();
    EXPECT_TRUE(errorOf([&] { store.open(text); }).contains("not a Lexora dictionary database"));
}

TEST(StoreOpen, StopsAtAMissingTableOrIndexWithTheEarlierTablesOpen) {
    TempDatabase db;
    db.exec("DROP INDEX Lisan_zvag");
    DictionaryStore store;
    EXPECT_EQ(errorOf([&] { store.open(db.path()); }), "The table Lisan has no index on zvag.");
    EXPECT_TRUE(store.ADOTable3.active());
    EXPECT_FALSE(store.ADOTable5.active());
    EXPECT_EQ(errorOf([&] { store.ADOTable5.first(); }), "The dictionary Lisan is not open.");

    db.exec("CREATE INDEX other_name ON Lisan (zvag); DROP TABLE Sihah");
    DictionaryStore again;
    EXPECT_EQ(errorOf([&] { again.open(db.path()); }), "The database has no table Sihah.");

    db.exec("ALTER TABLE fa2ar DROP COLUMN cat");
    DictionaryStore third;
    EXPECT_EQ(errorOf([&] { third.open(db.path()); }), "The table fa2ar has no column cat.");
}

// The version of the key folding as the database records it: SQLite's
// user_version, a row of the meta table on a server.
QString foldingOf(const TempDatabase& db) {
    return db.queryText(TempDatabase::onServer()
                            ? u"SELECT value FROM lexora_meta WHERE key='folding'"_s
                            : u"PRAGMA user_version"_s);
}
void setFolding(const TempDatabase& db, qint64 version) {
    db.exec((TempDatabase::onServer() ? u"UPDATE lexora_meta SET value=%1 WHERE key='folding'"_s
                                      : u"PRAGMA user_version=%1"_s)
                .arg(version));
}

TEST(StoreOpen, KeysMadeByAnotherFoldingAreMadeAgainOrTheFileRefused) {
    // A file from before the folding was versioned: its keys are not trusted.
    TempDatabase db({{u"كتاب"_s, u"x"_s}}, {}, {{u"پیکان"_s, u"y"_s}});
    db.exec(u"UPDATE ar2fa SET zvag='stale'; UPDATE Lisan SET zvag=vag"_s);
    setFolding(db, 0);
    {
        DictionaryStore store;
        store.open(db.path());
        EXPECT_EQ(store.ADOTable2.text(u"zvag"_s), myzip(u"كتاب"));
        EXPECT_EQ(store.ADOTable5.text(u"zvag"_s), myzip(u"پیکان"));
    }
    EXPECT_EQ(foldingOf(db), QString::number(kFoldingVersion));
    EXPECT_EQ(db.queryText(u"SELECT zvag FROM Lisan"_s), myzip(u"پیکان"));

    // A newer program's keys would be misread: refused, the file untouched.
    setFolding(db, kFoldingVersion + 1);
    DictionaryStore newer;
    EXPECT_TRUE(errorOf([&] { newer.open(db.path()); }).contains("newer version of Lexora"));
    EXPECT_FALSE(newer.ADOConnection1.isOpen());
    EXPECT_EQ(foldingOf(db), QString::number(kFoldingVersion + 1));
}

// Reading only the first rows is a head start: a start that cannot read them
// says what the whole read would have said, and nothing else.
TEST(StoreOpen, AStartFromTheFirstRowsFailsAsAWholeReadWould) {
    TempDatabase db({{u"ب"_s, u"x"_s}});
    db.exec(u"ALTER TABLE ar2fa RENAME TO gone"_s);
    DictionaryStore whole, first;
    const QString wholeError = errorOf([&] { whole.openFirst(db.path(), DictionaryKind::ar2fa); });
    EXPECT_FALSE(wholeError.isEmpty());
    EXPECT_EQ(errorOf([&] { first.openFirst(db.path(), DictionaryKind::ar2fa, 3); }), wholeError);
    EXPECT_FALSE(first.ADOTable2.active());
}

TEST(StoreOpen, ATableReadOnAnotherConnectionIsAdoptedUnlessReadAlready) {
    TempDatabase db({{u"ب"_s, u"x"_s}}, {{u"نامه"_s, u"رسالة"_s}});
    DictionaryStore store;
    store.openFirst(db.path(), DictionaryKind::ar2fa);
    EXPECT_EQ(store.untried(),
              (std::vector{DictionaryKind::fa2ar, DictionaryKind::Lisan, DictionaryKind::Sihah}));
    {
        Database connection;
        TableSet reader(connection);
        connection.open(db.path());
        reader.table(u"fa2ar"_s);
        reader.table(u"ar2fa"_s);
        std::unique_ptr<RowStore> fa2ar = reader.releaseTable(u"fa2ar"_s);
        const RowStore* read = fa2ar.get();
        const uint64_t refreshes = store.tables().refreshCount();
        EXPECT_TRUE(store.tables().adoptTable(std::move(fa2ar), refreshes));
        // The window's own ar2fa stays; the reader's copy is dropped.
        EXPECT_FALSE(store.tables().adoptTable(reader.releaseTable(u"ar2fa"_s), refreshes));
        EXPECT_EQ(reader.releaseTable(u"Lisan"_s), nullptr) << "never read";
        store.openTried(DictionaryKind::fa2ar);
        EXPECT_EQ(&store.tables().table(u"fa2ar"_s), read) << "not read again";
    } // the reader's connection closes
    // A save, synchronisation included, writes through the window's connection.
    ReverseSync sync;
    sync.attach(store);
    TableDataset& t = store.ADOTable2;
    t.edit();
    t.change({.tarjome = u"نامه، دفتر"_s});
    t.post();
    EXPECT_EQ(db.queryText(u"SELECT tarjome FROM fa2ar WHERE vag='دفتر'"_s), u"ب"_s);
    EXPECT_EQ(store.ADOTable3.rowCount(), 2);
    EXPECT_EQ(store.untried(), (std::vector{DictionaryKind::Lisan, DictionaryKind::Sihah}));
}

// Another program commits after the reader read a table and before the
// window adopts it, and the window meanwhile takes in that commit for its
// open tables (a save, or becoming active): the adopted copy misses the
// commit, so the next check reads it again instead of trusting the version
// it recorded before the copy arrived.
TEST(StoreOpen, ATableAdoptedAfterARefreshIsBroughtUpToDate) {
    TempDatabase db({{u"ب"_s, u"x"_s}}, {{u"نامه"_s, u"رسالة"_s}});
    DictionaryStore store;
    store.openFirst(db.path(), DictionaryKind::ar2fa);
    const uint64_t refreshes = store.tables().refreshCount();
    Database connection;
    TableSet reader(connection);
    connection.open(db.path());
    reader.table(u"fa2ar"_s);
    std::unique_ptr<RowStore> fa2ar = reader.releaseTable(u"fa2ar"_s);
    db.exec(u"INSERT INTO fa2ar (vag, zvag, tarjome) VALUES ('دفتر', 'دفتر', 'كراسة')"_s);
    EXPECT_TRUE(store.database().catchUpWithOtherWriters());
    EXPECT_FALSE(store.database().catchUpWithOtherWriters()) << "nothing new since";
    ASSERT_TRUE(store.tables().adoptTable(std::move(fa2ar), refreshes));
    store.openTried(DictionaryKind::fa2ar);
    EXPECT_EQ(store.ADOTable3.rowCount(), 1) << "the reader's copy, before the commit";
    EXPECT_TRUE(store.database().catchUpWithOtherWriters());
    EXPECT_EQ(store.ADOTable3.rowCount(), 2);
    EXPECT_TRUE(store.ADOTable3.locate(u"vag"_s, u"دفتر"_s));
}

// A start paints the first rows of its first dictionary and reads the whole
// table after: the first rows are the whole table's first rows, and the whole
// table takes their place under the list, which stays on its row.
TEST(StoreOpen, FirstRowsStandInUntilTheWholeTableTakesTheirPlace) {
    // Written out of key order, so ids and keys disagree.
    TempDatabase db(
        {{u"ج"_s, u"5"_s}, {u"ث"_s, u"4"_s}, {u"ا"_s, u"1"_s}, {u"ت"_s, u"3"_s}, {u"ب"_s, u"2"_s}},
        {}, {{u"ب"_s, u"two"_s}, {u"ا"_s, u"one"_s}});
    const QStringList whole = {u"ا"_s, u"ب"_s, u"ت"_s, u"ث"_s, u"ج"_s};
    enum class Whole { FromReader, ReadHere, ReaderStale, Unreadable };
    const struct {
        const char* name;
        Whole whole;
    } cases[] = {
        {"the reader's table taken over", Whole::FromReader},
        {"no reader: read here", Whole::ReadHere},
        {"a save since: the reader's older read is not taken", Whole::ReaderStale},
        {"the table cannot be read whole", Whole::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryStore store;
        store.openFirst(db.path(), DictionaryKind::ar2fa, 3);
        // A table no longer than the first rows is read whole at once.
        store.tables().firstRowsOf(u"Lisan"_s, 3);
        EXPECT_FALSE(store.tables().isPartial(u"Lisan"_s));
        TableDataset& t = store.ADOTable2;
        ASSERT_TRUE(store.isPartial(DictionaryKind::ar2fa));
        EXPECT_EQ(listed(t), whole.mid(0, 3));
        t.moveTo(1);

        Database connection;
        TableSet reader(connection);
        connection.open(db.path());
        reader.table(u"ar2fa"_s);
        std::unique_ptr<RowStore> rows = reader.releaseTable(u"ar2fa"_s);
        const RowStore* read = rows.get();
        std::unique_ptr<RowStore> kept;
        QStringList expected = whole;
        switch (c.whole) {
        case Whole::FromReader:
            break;
        case Whole::ReadHere:
            kept = std::move(rows); // alive, so a new table cannot take its address
            break;
        case Whole::ReaderStale:
            t.edit();
            t.change({.vag = u"اب"_s});
            t.post();
            t.moveTo(1);
            expected[1] = u"اب"_s;
            break;
        case Whole::Unreadable:
            db.exec(u"DROP INDEX ar2fa_zvag"_s);
            rows.reset();
            EXPECT_NE(errorOf([&] { store.completeTable(DictionaryKind::ar2fa, std::move(rows)); }),
                      QString());
            EXPECT_FALSE(t.active()) << "closed, as a table that fails to open";
            EXPECT_FALSE(store.isPartial(DictionaryKind::ar2fa));
            db.exec(u"CREATE INDEX ar2fa_zvag ON ar2fa (zvag)"_s);
            continue;
        }
        store.completeTable(DictionaryKind::ar2fa, std::move(rows));
        EXPECT_FALSE(store.isPartial(DictionaryKind::ar2fa));
        EXPECT_EQ(listed(t), expected);
        EXPECT_EQ(t.currentPos(), 1);
        EXPECT_EQ(t.text(u"vag"_s), expected[1]);
        EXPECT_EQ(&store.tables().table(u"ar2fa"_s) == read, c.whole == Whole::FromReader);
        // The whole table saves as any other.
        t.last();
        t.edit();
        t.change({.tarjome = u"last"_s});
        t.post();
        EXPECT_EQ(db.queryText(u"SELECT tarjome FROM ar2fa WHERE vag='ج'"_s), u"last"_s);
        db.exec(u"UPDATE ar2fa SET tarjome='5' WHERE vag='ج'"_s);
        db.exec(u"UPDATE ar2fa SET vag='ب', zvag='ب' WHERE vag='اب'"_s);
    }
}

TEST(StoreOpen, EveryOperationOnAClosedDatasetSaysSo) {
    TempDatabase db;
    DictionaryStore store;
    const std::vector<std::function<void()>> ops = {
        [&] { store.ADOTable2.first(); },        [&] { store.ADOTable2.next(); },
        [&] { store.ADOTable2.rowCount(); },     [&] { store.ADOTable2.locate(u"zvag"_s, u"a"_s); },
        [&] { store.ADOTable2.text(u"vag"_s); }, [&] { store.ADOTable2.edit(); },
        [&] { store.ADOTable2.post(); },         [&] { store.ADOTable2.bookmark(); },
        [&] { store.ADOTable2.insert(); },       [&] { store.ADOTable2.deleteCurrent(); }};
    for (const auto& op : ops)
        EXPECT_EQ(errorOf(op), "The dictionary ar2fa is not open.");
    EXPECT_EQ(errorOf([&] { store.ADOQuery1.rowCount(); }), "The filtered list is not open.");
}

TEST(StoreTexts, ComeBackCodePointForCodePoint) {
    LEXORA_SKIP_ON_SERVER("only a file stores a NUL or bytes that are not UTF-8 as text");
    const QString mixed = u"كَتَبَ\u200Cمی‌روم 𝔸😀 ab 漢字 \u0000x"_s;
    TempDatabase db({{mixed, mixed}});
    // Text the engine holds but that is not UTF-8: shown as replacement characters.
    db.exec(
        u"INSERT INTO ar2fa (vag, zvag, tarjome) VALUES (CAST(x'41C3' AS TEXT), 'zz', CAST(x'E28242' AS TEXT))"_s);
    DictionaryStore store;
    store.open(db.path());
    store.ADOTable2.last();
    EXPECT_EQ(store.ADOTable2.text(u"vag"_s), mixed);
    EXPECT_EQ(store.ADOTable2.text(u"tarjome"_s), mixed);
    store.ADOTable2.first();
    EXPECT_EQ(store.ADOTable2.text(u"vag"_s), u"A\uFFFD"_s);
    EXPECT_TRUE(store.ADOTable2.text(u"tarjome"_s).contains(QChar(0xFFFD)));
}

// Memory keeps a headword that is its own key once, for both columns: Null
// and the empty text must still stay apart, and changing one column must
// leave the other as it was, either way round. A category too large for the
// row's own field must come back whole.
TEST(StoreTexts, NullAndEmptyStayApartAndASharedTextChangesAlone) {
    TempDatabase db({{u"ab"_s, u"one"_s}});
    // Ids and categories beyond 32 bits are kept beside the rows.
    db.exec(u"INSERT INTO ar2fa (id, vag, zvag, tarjome, flaq, cat) VALUES "
            "(2, '', NULL, NULL, NULL, NULL), (3, NULL, '', '', 1, 1000000000000), "
            "(5000000000, '', '', 'two', 0, -5000000000)"_s);
    DictionaryStore store;
    store.open(db.path());
    RowStore& rows = store.tables().table(u"ar2fa"_s);
    struct Expected {
        std::optional<QString> vag, zvag, tarjome;
        qint64 cat;
    };
    const std::map<qint64, Expected> expected = {
        {1, {u"ab"_s, u"k"_s, u"one"_s, 0}},
        {2, {u""_s, std::nullopt, std::nullopt, 0}},
        {3, {std::nullopt, u""_s, u""_s, 1000000000000}},
        {5000000000, {u""_s, u""_s, u"two"_s, -5000000000}}};
    auto check = [](const Row& r, Column c, const std::optional<QString>& want) {
        EXPECT_EQ(r.isNull(c), !want) << r.id() << ' ' << columnName(c);
        if (want) {
            EXPECT_EQ(r.text(c), *want) << r.id() << ' ' << columnName(c);
        }
    };
    {
        // A key changed alone leaves the headword it was kept with.
        const Row r = rows.row(0);
        ASSERT_EQ(r.id(), 1);
        Row values = r;
        values.setKey(Column::Zvag, u"k"_s);
        Transaction tx(store.database());
        rows.updateRow(0, r, values);
        tx.commit();
    }
    ASSERT_EQ(rows.slotCount(), 4u);
    for (uint32_t i = 0; i < rows.slotCount(); ++i) {
        const Row r = rows.row(i);
        const Expected& e = expected.at(r.id());
        check(r, Column::Vag, e.vag);
        check(r, Column::Zvag, e.zvag);
        check(r, Column::Tarjome, e.tarjome);
        EXPECT_EQ(r.number(Column::Cat), e.cat) << r.id();
        EXPECT_EQ(rows.key(i, Column::Zvag).isNull(), !e.zvag) << r.id();
        // The optimistic write names each value as stored: a Null taken for
        // an empty text, or the reverse, would make it find no row.
        Row values = r;
        values.setKey(Column::Vag, u"x"_s + QString::number(r.id()));
        Transaction tx(store.database());
        EXPECT_NO_THROW(rows.updateRow(i, r, values)) << r.id();
        tx.commit();
        const Row after = rows.row(i);
        EXPECT_EQ(after.text(Column::Vag), u"x"_s + QString::number(r.id()));
        check(after, Column::Zvag, e.zvag);
        check(after, Column::Tarjome, e.tarjome);
        EXPECT_EQ(after.number(Column::Cat), e.cat) << r.id();
    }
    EXPECT_EQ(db.queryText(u"SELECT group_concat(vag || '=' || ifnull(zvag, 'NULL'), ' ') FROM "
                           "(SELECT * FROM ar2fa ORDER BY id) AS r"_s),
              u"x1=k x2=NULL x3= x5000000000="_s);
}

// ---- moves and locate -----------------------------------------------------

TEST_F(Store, MovesStopAtTheEnds) {
    TableDataset& t = store.ADOTable2;
    t.prior();
    EXPECT_EQ(t.currentPos(), 0);
    t.last();
    EXPECT_EQ(t.text(u"vag"_s), u"پا"_s);
    t.next();
    EXPECT_EQ(t.currentPos(), 3);
}

TEST_F(Store, LocateTakesTheFirstPrefixMatchInTheColumnsOwnOrder) {
    TableDataset& lisan = store.ADOTable5;
    lisan.last();
    EXPECT_TRUE(lisan.locate(u"zvag"_s, u"ab"_s));
    EXPECT_EQ(lisan.text(u"vag"_s), "ab"); // ab sorts before abc

    // No match: the cursor stays.
    lisan.last();
    const int before = lisan.currentPos();
    EXPECT_FALSE(lisan.locate(u"zvag"_s, u"zz"_s));
    EXPECT_EQ(lisan.currentPos(), before);
    // An empty text looks for an empty value, which no row has here.
    EXPECT_FALSE(lisan.locate(u"vag"_s, u""_s));

    // On vag the order is vag's, not the list's: ب sorts before بيت and پا by vag.
    TableDataset& t = store.ADOTable2;
    EXPECT_TRUE(t.locate(u"vag"_s, u"ب"_s));
    EXPECT_EQ(t.text(u"vag"_s), u"ب"_s);
    EXPECT_TRUE(t.locate(u"vag"_s, u"بي"_s));
    EXPECT_EQ(t.text(u"vag"_s), u"بيت"_s);
    EXPECT_TRUE(errorOf([&] { t.locate(u"nope"_s, u"x"_s); }).contains("no column nope"));
}

// ---- editing --------------------------------------------------------------

TEST_F(Store, TypedWritesGiveTheirValuesAndLeaveNothingBehindWhenRefused) {
    TableDataset& t = store.ADOTable3;
    t.insertEntry(Row::entry(u"کتاب"_s, u"كتاب"_s, false, 1));
    EXPECT_EQ(t.text(u"vag"_s), u"کتاب"_s);
    EXPECT_EQ(db.queryText("SELECT vag||'|'||zvag||'|'||tarjome||'|'||flaq||'|'||cat||'|'||"
                           "CASE WHEN id>0 THEN 1 END "
                           "FROM fa2ar WHERE tarjome='كتاب'"),
              u"کتاب|كتاب|كتاب|0|1|1"_s);
    // Marks not given are left to the database.
    t.insertEntry(Row::entry(u"دست"_s, u"يد"_s));
    EXPECT_EQ(db.queryText("SELECT typeof(flaq)||typeof(cat) FROM fa2ar WHERE vag='دست'"),
              "nullnull");
    EXPECT_EQ(t.integer(u"cat"_s), 0);
    // An update writes the columns it names and keeps the others.
    t.updateCurrent({.tarjome = u"دستان"_s, .cat = 3});
    EXPECT_EQ(db.queryText("SELECT vag||'|'||tarjome||'|'||typeof(flaq)||'|'||cat FROM fa2ar "
                           "WHERE vag='دست'"),
              u"دست|دستان|null|3"_s);

    // Refused writes: no edit and no half row stays behind for the next move to post.
    const int rows = t.displayCount();
    const QString tooLong(300, QChar(0x0628));
    EXPECT_TRUE(
        errorOf([&] { t.insertEntry(Row::entry(tooLong, u"x"_s)); }).contains("longer than 255"));
    EXPECT_EQ(t.state(), Dataset::State::Browse);
    EXPECT_EQ(t.displayCount(), rows);
    ASSERT_TRUE(t.locate(u"vag"_s, u"دست"_s));
    EXPECT_TRUE(errorOf([&] { t.updateCurrent({.vag = tooLong}); }).contains("longer than 255"));
    EXPECT_EQ(t.state(), Dataset::State::Browse);
    EXPECT_EQ(t.text(u"vag"_s), u"دست"_s);
}

TEST_F(Store, PostOutsideEditAndARefusedPostAreClearErrors) {
    TableDataset& t = store.ADOTable2;
    EXPECT_TRUE(errorOf([&] { t.post(); }).contains("nothing to save"));

    t.edit();
    t.change({.vag = QString(300, QChar(0x0628))});
    t.change({.tarjome = u"new"_s});
    EXPECT_TRUE(errorOf([&] { t.post(); }).contains("longer than 255"));
    // The row stays in edit with the values that were set; nothing reached the file.
    EXPECT_EQ(t.state(), Dataset::State::Edit);
    EXPECT_EQ(t.text(u"tarjome"_s), "new");
    EXPECT_EQ(db.queryText("SELECT count(*) FROM ar2fa WHERE tarjome='new'"), "0");
    t.change({.vag = u"ابر"_s});
    t.post();
    EXPECT_EQ(db.queryText("SELECT zvag FROM ar2fa WHERE tarjome='new'"), u"ابر"_s);
}

TEST_F(Store, AMovePostsAChangedEditAndDropsAnUnchangedOne) {
    TableDataset& t = store.ADOTable2;
    int posts = 0;
    t.onAfterPost = [&](Dataset&) { ++posts; };
    t.edit();
    t.next();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(t.state(), Dataset::State::Browse);

    t.edit();
    t.change({.tarjome = u"changed"_s});
    t.locate(u"zvag"_s, u"ا"_s);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(db.queryText("SELECT vag FROM ar2fa WHERE tarjome='changed'"), u"ب"_s);
}

TEST_F(Store, ANewOrReKeyedEntryTakesItsPlaceAndStaysCurrent) {
    TableDataset& t = store.ADOTable2;
    t.first();
    t.insert();
    t.change({.vag = u" بب "_s});
    t.post();
    EXPECT_EQ(listed(t), (QStringList{u"ا"_s, u"ب"_s, u" بب "_s, u"بيت"_s, u"پا"_s}));
    EXPECT_EQ(t.text(u"vag"_s), u" بب "_s);
    // The key is the fold of the trimmed headword, written by the post itself.
    EXPECT_EQ(t.text(u"zvag"_s), u"بب"_s);

    t.edit();
    t.change({.vag = u"گل"_s});
    t.post();
    EXPECT_EQ(listed(t).last(), u"گل"_s);
    EXPECT_EQ(t.currentPos(), 4);
    EXPECT_EQ(db.queryText("SELECT zvag FROM ar2fa WHERE vag='گل'"), myzip(u"گل"_s));
}

TEST_F(Store, AClickLandsOnTheClickedRowEvenWhenThePendingEditMovesRows) {
    TableDataset& t = store.ADOTable2;
    t.first(); // ا
    t.edit();
    t.change({.vag = u"ی"_s}); // re-keyed to the end by the post the click causes
    t.moveTo(2);               // the row shown third: بيت
    EXPECT_EQ(t.text(u"vag"_s), u"بيت"_s);
    EXPECT_EQ(listed(t), (QStringList{u"ب"_s, u"بيت"_s, u"پا"_s, u"ی"_s}));
}

TEST_F(Store, MonolingualPostsStoreTheKeyToo) {
    TableDataset& s = store.ADOTable6;
    s.append();
    s.change({.vag = u"كتب"_s});
    s.change({.tarjome = u"def"_s});
    s.post();
    EXPECT_EQ(db.queryText("SELECT zvag FROM Sihah"), u"كتب"_s);
    EXPECT_TRUE(entry_list::search(s, u"کت"_s));
    EXPECT_TRUE(errorOf([&] { s.text(u"flaq"_s); }).contains("no column flaq"));
}

TEST_F(Store, InsertCancelAndDelete) {
    TableDataset& t = store.ADOTable2;
    t.last();
    t.insert(); // stands before the current row until posted
    EXPECT_EQ(t.displayCount(), 5);
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.currentPos(), 3);
    t.cancel();
    EXPECT_EQ(listed(t), (QStringList{u"ا"_s, u"ب"_s, u"بيت"_s, u"پا"_s}));

    t.first();
    t.deleteCurrent();
    EXPECT_EQ(listed(t), (QStringList{u"ب"_s, u"بيت"_s, u"پا"_s}));
    EXPECT_EQ(t.text(u"vag"_s), u"ب"_s);
    EXPECT_EQ(db.queryText("SELECT count(*) FROM ar2fa"), "3");
    // Deleting while inserting drops the new row instead.
    t.insert();
    t.deleteCurrent();
    EXPECT_EQ(db.queryText("SELECT count(*) FROM ar2fa"), "3");
    EXPECT_EQ(t.displayCount(), 3);

    // An empty table: edit starts a new row.
    TableDataset& s = store.ADOTable6;
    s.edit();
    EXPECT_EQ(s.state(), Dataset::State::Insert);
}

TEST_F(Store, BookmarksFindTheirRowWhereverItMovedAndFailOnceItIsGone) {
    TableDataset& t = store.ADOTable2;
    t.locate(u"vag"_s, u"ب"_s);
    const Bookmark b = t.bookmark();
    t.insert();
    t.change({.vag = u"آ"_s}); // sorts first, shifting ب down
    t.post();
    t.gotoBookmark(b);
    EXPECT_EQ(t.text(u"vag"_s), u"ب"_s);
    t.deleteCurrent();
    EXPECT_TRUE(errorOf([&] { t.gotoBookmark(b); }).contains("no longer exists"));
}

// ---- the filter query -----------------------------------------------------

TEST_F(Store, FilterKeepsMatchingKeysInOrderAndCountsZeroForNone) {
    QueryDataset& q = store.ADOQuery1;
    entry_list::runFilter(q, DictionaryKind::ar2fa, myzip(u"ب"_s));
    EXPECT_EQ(listed(q), (QStringList{u"ب"_s, u"بيت"_s, u"پا"_s}));
    EXPECT_EQ(q.SQL()[1], "from ar2fa");
    EXPECT_EQ(q.currentPos(), 0);
    EXPECT_TRUE(errorOf([&] { q.text(u"cat"_s); }).contains("no column cat"));
    entry_list::runFilter(q, DictionaryKind::Lisan, u"zz"_s);
    EXPECT_EQ(q.SQL()[1], "from Lisan");
    EXPECT_EQ(q.rowCount(), 0);
    EXPECT_EQ(q.text(u"vag"_s), QString());
    // The statement's table line follows the kind for every dictionary.
    for (const DictionaryKindInfo& info : kDictionaryKinds) {
        entry_list::runFilter(q, info.kind, u"zz"_s);
        EXPECT_EQ(q.SQL()[1], u"from "_s + tableName(info.kind));
    }
}

TEST_F(Store, AWriteThroughTheFilterIsWhatTheWholeListShows) {
    QueryDataset& q = store.ADOQuery1;
    TableDataset& t = store.ADOTable2;
    int tablePosts = 0;
    t.onAfterPost = [&](Dataset&) { ++tablePosts; };
    t.locate(u"vag"_s, u"بيت"_s);
    t.edit(); // an edit left open on the whole list

    entry_list::runFilter(q, DictionaryKind::ar2fa, u"بيت"_s);
    q.edit();
    q.change({.vag = u"بيوت"_s});
    q.change({.tarjome = u"houses"_s});
    q.post();
    EXPECT_EQ(tablePosts, 0); // no after-post for the query
    EXPECT_EQ(db.queryText("SELECT zvag||'|'||tarjome FROM ar2fa WHERE vag='بيوت'"),
              u"بيوت|houses"_s);

    // Back on the whole list: the new text is there; the stale edit cannot write
    // the old text back over it.
    t.cancel();
    t.locate(u"vag"_s, u"بيو"_s);
    EXPECT_EQ(t.text(u"tarjome"_s), "houses");
    t.edit();
    t.change({.tarjome = u"again"_s});
    t.post();
    EXPECT_EQ(db.queryText("SELECT tarjome FROM ar2fa WHERE vag='بيوت'"), "again");
}

TEST_F(Store, AStaleEditCannotOverwriteAChangeMadeThroughTheFilter) {
    TableDataset& t = store.ADOTable2;
    t.locate(u"vag"_s, u"ب"_s);
    t.edit();
    t.change({.tarjome = u"old view"_s});
    entry_list::runFilter(store.ADOQuery1, DictionaryKind::ar2fa, u"ب"_s);
    store.ADOQuery1.edit();
    store.ADOQuery1.change({.tarjome = u"query"_s});
    store.ADOQuery1.post();
    // The other list is this program's own, not another program.
    const QString message = errorOf([&] { t.post(); });
    EXPECT_TRUE(message.contains("changed in this program's other list")) << message.toStdString();
    EXPECT_TRUE(message.contains("not saved"));
    EXPECT_EQ(db.queryText("SELECT tarjome FROM ar2fa WHERE vag='ب'"), "query");
}

TEST_F(Store, AnUpdateOfARowAnotherProgramChangedFailsAndOverwritesNothing) {
    TableDataset& t = store.ADOTable3;
    db.exec(u"UPDATE fa2ar SET tarjome='elsewhere' WHERE vag='نامه'"_s);
    t.edit();
    t.change({.tarjome = u"mine"_s});
    const QString message = errorOf([&] { t.post(); });
    EXPECT_TRUE(message.contains("\u201Cنامه\u201D was changed by another program"))
        << message.toStdString();
    EXPECT_EQ(t.state(), Dataset::State::Edit);
    EXPECT_EQ(db.queryText("SELECT tarjome FROM fa2ar"), "elsewhere");

    db.exec("DELETE FROM fa2ar");
    store.ADOTable3.cancel();
    EXPECT_TRUE(errorOf([&] {
                    store.ADOTable3.deleteCurrent();
                }).contains("already been deleted by another program"));
}

// After a refusal the row's stored values are read again: Cancel shows the
// other program's text, and saving again writes the user's text knowingly.
TEST_F(Store, ARefusedEditCanBeCancelledOrSavedKnowingly) {
    for (const bool saveAgain : {false, true}) {
        SCOPED_TRACE(saveAgain);
        TableDataset& t = store.ADOTable3;
        t.first();
        db.exec(u"UPDATE fa2ar SET tarjome='elsewhere "_s + QString::number(saveAgain) + u"'"_s);
        t.edit();
        t.change({.tarjome = u"mine"_s});
        EXPECT_FALSE(errorOf([&] { t.post(); }).isEmpty());
        if (saveAgain) {
            t.post();
            EXPECT_EQ(db.queryText("SELECT tarjome FROM fa2ar"), "mine");
        } else {
            t.cancel();
            EXPECT_EQ(t.text(u"tarjome"), "elsewhere 0");
            t.next(); // not stuck: a move raises nothing
        }
        EXPECT_EQ(t.state(), Dataset::State::Browse);
    }
}

// The monolingual dictionaries keep their definitions in the file: the shown
// entry's is read by id, an edit starts from the stored text and names it in
// its write, and another program's change is seen once a save begins.
TEST_F(Store, MonolingualDefinitionsAreReadFromTheFileWhenShown) {
    TableDataset& lisan = store.ADOTable5; // ab "two", abc "one"
    EXPECT_TRUE(lisan.rowAt(0).isNull(Column::Tarjome));
    EXPECT_EQ(lisan.text(u"tarjome"), u"two"_s);
    db.exec(u"UPDATE Lisan SET tarjome='deux' WHERE vag='ab';"
            "UPDATE Lisan SET tarjome='un' WHERE vag='abc'"_s);
    lisan.next(); // never read before: read now, as the file has it
    EXPECT_EQ(lisan.text(u"tarjome"), u"un"_s);
    lisan.edit();
    lisan.change({.tarjome = u"eins"_s});
    lisan.post();
    EXPECT_EQ(db.queryText("SELECT tarjome FROM Lisan WHERE vag='abc'"), "eins");
    lisan.first(); // read before the other program's change; the save read it again
    EXPECT_EQ(lisan.text(u"tarjome"), u"deux"_s);

    db.exec(u"UPDATE Lisan SET tarjome='zwei' WHERE vag='ab'"_s);
    lisan.edit();
    lisan.change({.tarjome = u"mine"_s});
    const QString message = errorOf([&] { lisan.post(); });
    EXPECT_TRUE(message.contains("was changed by another program")) << message.toStdString();
    EXPECT_EQ(db.queryText("SELECT tarjome FROM Lisan WHERE vag='ab'"), "zwei");
    lisan.cancel();
    EXPECT_EQ(lisan.text(u"tarjome"), u"zwei"_s);
    EXPECT_TRUE(errorOf([&] { lisan.deleteCurrent(); }).isEmpty());
    EXPECT_EQ(db.queryText("SELECT count(*) FROM Lisan"), "1");
}

// More entries than the cache of definitions holds, read forwards and back,
// with Null and empty definitions among them.
TEST(StoreTexts, DefinitionsReadByIdSurviveTheCache) {
    TempDatabase::Entries sihah;
    for (int i = 0; i < 80; ++i)
        sihah.push_back({u"w"_s + QString::number(1000 + i), u"def "_s + QString::number(i)});
    TempDatabase db({}, {}, {}, sihah);
    db.exec(u"UPDATE Sihah SET tarjome=NULL WHERE vag='w1003';"
            "UPDATE Sihah SET tarjome='' WHERE vag='w1004'"_s);
    DictionaryStore store;
    store.open(db.path());
    TableDataset& t = store.ADOTable6;
    auto expected = [](int i) {
        return i == 3 || i == 4 ? QString() : u"def "_s + QString::number(i);
    };
    for (int i = 0; i < 80; ++i, t.next())
        ASSERT_EQ(t.text(u"tarjome"), expected(i)) << i;
    for (int i = 79; i >= 0; --i, t.prior())
        ASSERT_EQ(t.text(u"tarjome"), expected(i)) << i;
    t.moveTo(3);
    t.edit();
    t.change({.tarjome = u"written"_s});
    t.post(); // a Null definition is named as Null in the optimistic write
    EXPECT_EQ(db.queryText("SELECT tarjome FROM Sihah WHERE vag='w1003'"), "written");
}

TEST_F(Store, DeletingThroughTheTableRemovesTheRowFromTheFilter) {
    QueryDataset& q = store.ADOQuery1;
    entry_list::runFilter(q, DictionaryKind::ar2fa, u"ب"_s);
    q.last();
    TableDataset& t = store.ADOTable2;
    t.locate(u"vag"_s, u"پا"_s);
    t.deleteCurrent();
    EXPECT_EQ(listed(q), (QStringList{u"ب"_s, u"بيت"_s}));
    EXPECT_EQ(q.currentPos(), 1);
}

// ---- entries memory cannot hold exactly -----------------------------------

TableDataset& tableOf(DictionaryStore& store, const lexora::testing::OddRow& r) {
    return QLatin1String(r.table) == QLatin1String("ar2fa") ? store.ADOTable2 : store.ADOTable5;
}

QString rowAsStored(const TempDatabase& db, const lexora::testing::OddRow& r,
                    const char* expression) {
    return db.queryText(
        QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(expression), QLatin1String(r.table)));
}

// Every such entry saves and deletes; what the edit left alone keeps the
// file's own bytes and types.
TEST(StoreOddRows, EachIsEditedAndDeletedAndWhatTheEditLeftAloneStaysAsStored) {
    LEXORA_SKIP_ON_SERVER("only a file holds values of another type than the column's");
    for (const lexora::testing::OddRow& r : lexora::testing::kOddRows) {
        SCOPED_TRACE(r.name);
        TempDatabase db;
        db.exec(lexora::testing::insertOddRow(r));
        const QString kept = rowAsStored(db, r, r.kept);
        DictionaryStore store;
        store.open(db.path());
        TableDataset& t = tableOf(store, r);
        ASSERT_EQ(t.text(u"vag"), QString::fromUtf16(r.shown));
        for (const char16_t* text : {u"جديد", u"أحدث"}) {
            t.edit();
            t.change({.tarjome = QString::fromUtf16(text)});
            EXPECT_EQ(errorOf([&] { t.post(); }), QString());
            EXPECT_EQ(rowAsStored(db, r, "tarjome"), QString::fromUtf16(text));
            EXPECT_EQ(rowAsStored(db, r, r.kept), kept);
        }
        EXPECT_EQ(errorOf([&] { t.deleteCurrent(); }), QString());
        EXPECT_EQ(rowAsStored(db, r, "count(*)"), u"0"_s);
        EXPECT_EQ(t.rowCount(), 0);
    }
}

// Another program's change that memory shows alike is still another
// program's change: the first save says so and writes nothing, the second
// writes over it as the message promised. A delete reads the row when it
// begins, and so removes the changed row.
TEST(StoreOddRows, AChangeThatLooksTheSameInMemoryIsRefusedOnceThenSavedOver) {
    LEXORA_SKIP_ON_SERVER("only a file holds values of another type than the column's");
    for (const lexora::testing::OddRow& r : lexora::testing::kOddRows) {
        SCOPED_TRACE(r.name);
        TempDatabase db;
        db.exec(lexora::testing::insertOddRow(r));
        DictionaryStore store;
        store.open(db.path());
        TableDataset& t = tableOf(store, r);
        t.edit();
        t.change({.tarjome = u"جديد"_s});
        db.exec(QStringLiteral("UPDATE %1 SET %2")
                    .arg(QLatin1String(r.table), QLatin1String(r.lookalike)));
        const QString theirs = rowAsStored(db, r, "quote(vag)||quote(tarjome)");
        const QString message = errorOf([&] { t.post(); });
        EXPECT_TRUE(message.contains(u"was changed by another program since you began editing "
                                     "it; your change was not saved"_s))
            << message.toStdString();
        EXPECT_EQ(rowAsStored(db, r, "quote(vag)||quote(tarjome)"), theirs);
        EXPECT_EQ(errorOf([&] { t.post(); }), QString());
        EXPECT_EQ(rowAsStored(db, r, "tarjome"), u"جديد"_s);

        db.exec(QStringLiteral("UPDATE %1 SET %2")
                    .arg(QLatin1String(r.table), QLatin1String(r.lookalike)));
        EXPECT_EQ(errorOf([&] { t.deleteCurrent(); }), QString());
        EXPECT_EQ(rowAsStored(db, r, "count(*)"), u"0"_s);
    }
}

// A definition kept in the file and stored as a blob stays one, bytes and
// type, through edits of its headword, and the edits after them still name it.
TEST(StoreOddRows, ADefinitionLeftAloneKeepsItsTypeThroughEdits) {
    LEXORA_SKIP_ON_SERVER("only a file stores a definition as a blob");
    TempDatabase db;
    db.exec(u"INSERT INTO Sihah (vag, zvag, tarjome) VALUES ('ك', 'ك', x'41ff42')"_s);
    DictionaryStore store;
    store.open(db.path());
    TableDataset& t = store.ADOTable6;
    for (const QString& headword : {u"كتب"_s, u"كتاب"_s}) {
        t.edit();
        t.change({.vag = headword});
        EXPECT_EQ(errorOf([&] { t.post(); }), QString());
        EXPECT_EQ(db.queryText(u"SELECT vag || typeof(tarjome) || hex(tarjome) FROM Sihah"_s),
                  headword + u"blob41FF42"_s);
    }
}

} // namespace
