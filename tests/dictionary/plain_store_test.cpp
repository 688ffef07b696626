// The Qt-free reading of a dictionary file (dictionary/store/plain/): the
// rules lexora-cli's quick path and the core now share. The whole programs
// are compared in tests/cli/quick_lookup_test.cpp; these pin the rules
// themselves, on real files.
#include "dictionary/lexora_error.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/entry_reader.h"
#include "dictionary/store/plain/default_place.h"
#include "dictionary/store/plain/reader.h"
#include "dictionary/store/plain/texts.h"
#include "dictionary/store/schema.h"
#include "tests/support/temp_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;
using lexora::testing::TempDatabase;

namespace lexora {
namespace {

TEST(PlainTexts, FillReplacesEachPlaceholderOnceInOnePass) {
    EXPECT_EQ(plain::fill("The table %1 has no column %2.", {"ar2fa", "cat"}),
              "The table ar2fa has no column cat.");
    // An argument's own "%2" is text, not a placeholder; a missing one stays.
    EXPECT_EQ(plain::fill("%1 and %2", {"%2", "b"}), "%2 and b");
    // The lone percent at the end has no digit after it and is copied as it stands, just as %3 is
    // when there is only one argument.
    EXPECT_EQ(plain::fill("%1 %3 100%", {"a"}), "a %3 100%");
}

TEST(PlainFileChecks, TheFirstBytesSayWhatAFileIs) {
    using Kind = plain::FileHeader::Kind;
    // The length is passed because the sixteenth byte is a NUL: built from the bare literal, the
    // string would stop before it and hold only fifteen bytes.
    std::string sqlite("SQLite format 3\0", 16);
    // Fills bytes 16 to 19, so the head is 20 bytes long and indexes 18 and 19 exist for the WAL
    // case.
    sqlite += std::string(4, '\1');
    std::string wal = sqlite;
    // Bytes 18 and 19 of an SQLite header hold the write and read format versions; 2 in both means
    // WAL, 1 the older rollback journal.
    wal[18] = wal[19] = 2;
    const struct {
        std::string head;
        Kind kind;
        bool wal;
    } cases[] = {
        {"", Kind::Empty, false},
        {sqlite, Kind::Sqlite, false},
        {wal, Kind::Sqlite, true},
        {wal.substr(0, 19), Kind::Sqlite, false}, // too short to say WAL
        {std::string(4, '\0') + "Standard Jet DB" + std::string(8, '\0'), Kind::Access, false},
        {std::string(4, '\0') + "Standard ACE DB", Kind::Access, false},
        {"SQLite format 2\0", Kind::Other, false},
        {"plain text, not a database", Kind::Other, false},
    };
    for (const auto& c : cases) {
        const plain::FileHeader h = plain::classifyHeader(c.head);
        EXPECT_EQ(h.kind, c.kind) << c.head;
        EXPECT_EQ(h.wal, c.wal) << c.head;
    }
}

// A table not as the program keeps it is named in one wording, whichever
// reader meets it: the quick path's check, the entry reader's and the
// store's own.
TEST(PlainFileChecks, ATableNotAsTheProgramKeepsItIsNamedInOneWording) {
    // An empty expected text means the table passes despite the change made to it.
    const struct {
        QString damage;
        DictionaryKind kind;
        std::string expected;
    } cases[] = {
        {u"DROP TABLE Sihah"_s, DictionaryKind::Sihah, "The database has no table Sihah."},
        {u"ALTER TABLE ar2fa DROP COLUMN cat"_s, DictionaryKind::ar2fa,
         "The table ar2fa has no column cat."},
        {u"ALTER TABLE Lisan RENAME COLUMN tarjome TO matn"_s, DictionaryKind::Lisan,
         "The table Lisan has no column tarjome."},
        {u"DROP INDEX fa2ar_zvag"_s, DictionaryKind::fa2ar,
         "The table fa2ar has no index on zvag."},
        // A monolingual table needs no marks; an index on (zvag, id) serves.
        {u"DROP INDEX Sihah_zvag; CREATE INDEX s ON Sihah (zvag, id)"_s, DictionaryKind::Sihah, ""},
    };
    // Each case damages a fresh file, so one case's missing table or index can't show up in the
    // next. The damage is done before either connection opens.
    for (const auto& c : cases) {
        TempDatabase file;
        file.exec(c.damage);
        plain::Connection connection(file.path().toStdString());
        EXPECT_EQ(plain::tableProblem(connection, c.kind), c.expected) << c.expected;

        Database db;
        db.open(file.path());
        const QString table = tableName(c.kind);
        // tableProblem returns its text while the other two checks throw it. This turns a throw
        // into the message and no throw into an empty string, so one expected value serves all
        // three.
        const auto messageOf = [](const auto& attempt) {
            try {
                attempt();
            } catch (const Error& e) {
                return e.message().toStdString();
            }
            return std::string();
        };
        EXPECT_EQ(messageOf([&] { EntryReader reader(db, table); }), c.expected);
        EXPECT_EQ(messageOf([&] { schema::checkTable(db, table); }), c.expected);
    }
    TempDatabase file;
    Database db;
    db.open(file.path());
    try {
        // SQLite ignores case in table names and would find Lisan under this name, so the refusal
        // has to come from the reader's own comparison.
        EntryReader reader(db, u"lisan"_s);
        ADD_FAILURE() << "a name in the wrong case is no dictionary";
    } catch (const Error& e) {
        EXPECT_EQ(e.message().toStdString(), plain::unknownDictionary("lisan"));
    }
}

// The reads' own rules, on a table with what no window list makes: a Null
// key, an empty key, and equal keys told apart by id.
TEST(PlainReads, KeepTheListsOrderAndTheSearchRule) {
    // The ids follow this order: ب is 1 and 3, ا is 2. The two rows inserted next, with the Null
    // and the empty key, come after them.
    TempDatabase file({{u"ب"_s, u"2"_s}, {u"ا"_s, u"1"_s}, {u"ب"_s, u"3"_s}});
    file.exec(u"INSERT INTO ar2fa (vag, zvag, tarjome) VALUES ('null', NULL, NULL);"
              "INSERT INTO ar2fa (vag, zvag, tarjome) VALUES ('empty', '', 'e')"_s);
    plain::Connection c(file.path().toStdString());
    plain::TableReads<plain::Connection> reads(c, DictionaryKind::ar2fa);
    // Named so that it lasts until the end of the test, across the reads below. Declared after the
    // connection, it is also destroyed before it.
    const plain::Snapshot<plain::Connection> snapshot(c);

    std::string listed;
    bool sawNull = false;
    reads.forEach([&](std::string_view vag, std::string_view tarjome) {
        listed += std::string(vag) + ':' + std::string(tarjome) + ' ';
        // Must look at the view itself: once copied into a std::string, Null and empty text are
        // the same.
        sawNull = sawNull || !tarjome.data();
        return true;
    });
    // Order is by key, then id: Null first, then the empty key, then ا (id 2) ahead of ب (ids 1
    // and 3), although ا was inserted later.
    EXPECT_EQ(listed, "null: empty:e ا:1 ب:2 ب:3 ");
    EXPECT_TRUE(sawNull) << "a Null column reads as a null view, not an empty one";

    std::string found;
    const auto take = [&](std::string_view vag, std::string_view) { found = vag; };
    EXPECT_TRUE(reads.firstWithPrefix("", take));
    EXPECT_EQ(found, "empty"); // an empty text lands only on an empty key
    EXPECT_TRUE(reads.firstWithPrefix("ب", take));
    EXPECT_EQ(found, "ب");
    // ت sorts after the last stored key, so the search finds no row to land on.
    EXPECT_FALSE(reads.firstWithPrefix("ت", take));

    EXPECT_EQ(reads.idsWithKey("ب"), (std::vector<EntryId>{1, 3}));
    std::string keys;
    // The key is appended before the callback answers, so ا is still listed; its false then keeps
    // both ب rows out.
    reads.forEachKey([&](std::int64_t, std::string_view key) {
        keys += std::string(key) + '|';
        return key != "ا";
    });
    EXPECT_EQ(keys, "|ا|") << "Null keys are left out; false stops";

    // The filter's rule: fewer than two characters once trimmed is no filter.
    EXPECT_FALSE(plain::filterKey(u" \tپ\n", false));
    // Trimming only serves to count the characters: the leading space stays in the key. پ is
    // spelled بييي here, and ا follows unchanged.
    EXPECT_EQ(plain::filterKey(u" پا", false), std::u16string(u" بيييا"));
    // The hamza on the alef and the short vowel both drop out, leaving two plain letters.
    EXPECT_EQ(plain::filterKey(u"أَب", true), std::u16string(u"اب"));
    EXPECT_EQ(plain::containingPattern(u"اب"), u"%اب%");
}

// The environment belongs to the whole process, so the fixture puts back what a test changes;
// otherwise later tests would look in the wrong folders.
class PlainPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        // The values are copied, since a later setenv may invalidate the pointer getenv gave. An
        // unset variable is kept as nullopt, apart from one set to empty text.
        for (const char* name : kVariables)
            saved_.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name))
                                               : std::nullopt);
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            // A variable that was unset must be removed again; setting it to an empty string would
            // leave it present.
            if (saved_[i])
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
    }
    static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                                 "XDG_CACHE_HOME"};
    // Runs parallel to kVariables: the entry at an index belongs to the name at that index.
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(PlainPlaces, AnXdgFolderMustBeAbsoluteAndHomeIsTakenCleaned) {
    ::setenv("HOME", "/home//reader/./books/..", 1);
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // counts as unset
    ::setenv("XDG_CACHE_HOME", ":resource", 1);        // no Qt resource path either
    EXPECT_EQ(plain::xdgHome("XDG_DATA_HOME", ".local/share"), "/srv/data/");
    EXPECT_EQ(plain::xdgHome("XDG_CONFIG_HOME", ".config"), "/home/reader/.config/");
    EXPECT_EQ(plain::xdgHome("XDG_CACHE_HOME", ".cache"), "/home/reader/.cache/");
    ::unsetenv("HOME");
    // Without HOME the fallback hangs from the root folder.
    EXPECT_EQ(plain::xdgHome("XDG_CONFIG_HOME", ".config"), "/.config/");

    QTemporaryDir program;
    QFile marker(program.path() + u"/"_s + QString::fromLatin1(plain::kInstalledMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The empty marker file alone decides: with it the database folder comes from XDG_DATA_HOME,
    // still /srv/data here; once it is removed, the same program folder is used itself.
    const plain::UserPlaces installed = plain::userPlaces(program.path().toStdString());
    EXPECT_FALSE(installed.besideProgram);
    EXPECT_EQ(installed.databaseFolder, "/srv/data/lexora/");
    marker.remove();
    const plain::UserPlaces beside = plain::userPlaces(program.path().toStdString());
    EXPECT_TRUE(beside.besideProgram);
    EXPECT_EQ(beside.databaseFolder, program.path().toStdString() + '/');
}

TEST(PlainPaths, CleanPathTakesOutWhatTheLettersAlone) {
    // The result comes from the text alone, so the folders needn't exist. A ".." at the root is
    // dropped, but in a/../../b the first cancels a and the second has nothing left to cancel, so
    // it stays.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/reader", "/home/reader"},
        {"/home//reader/", "/home/reader"},
        {"/home/./reader", "/home/reader"},
        {"/home/x/../reader", "/home/reader"},
        {"/../home", "/home"},
        {"/", "/"},
        {"a/../../b", "../b"},
        {"", "."},
    };
    for (const auto& [path, clean] : cases)
        EXPECT_EQ(plain::cleanPath(path), clean) << path;
}

} // namespace
} // namespace lexora
