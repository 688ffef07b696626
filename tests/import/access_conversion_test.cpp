/*
 * Checks that turning an Access database into a dictionary database either succeeds as a whole or
 * leaves the original as it was. Each test copies the nwind corpus file to a place of its own,
 * runs convertAccessFile with hand-made table mappings or convertAccessDatabase without any, and
 * then looks at the files on disk. Success is judged by opening the new file with DictionaryStore,
 * failure by the error text, the unchanged bytes and the folder listing.
 */
#include "dictionary/import/access_conversion.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/import/corpus.h"
#include "tests/support/full_disk.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using lexora::Error;
using namespace lexora::import;

namespace {

// A copy of an Access file standing where the program looks for its
// dictionary, in a folder of its own.
class AccessInPlace {
public:
    explicit AccessInPlace(const QString& source) : source_(source) {
        QDir(dir_.path()).mkpath(u"data"_s);
        path_ = dir_.filePath(u"data/Lexora.mdb"_s);
        copied_ = QFile::copy(source, path_);
        // QFile::copy hands the source's permissions on to the copy, so a write-protected corpus
        // file would otherwise give a copy that cannot be written.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    }
    bool ok() const { return copied_; }
    QString path() const { return path_; }
    QString folder() const { return dir_.filePath(u"data"_s); }
    // Directories are listed along with files, so a working folder left behind shows up too. The
    // names come sorted, which lets two listings be compared directly.
    QStringList files() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    bool untouched() const {
        return lexora::testing::fileBytes(path_) == lexora::testing::fileBytes(source_);
    }

private:
    QTemporaryDir dir_;
    QString source_;
    QString path_;
    bool copied_ = false;
};

// The order is headword, zvag, translation, Flaq, Cat. ProductName fills the first two places, so
// zvag must come out equal to the headword.
const QStringList kProductsAsAr2fa = {u"ProductName"_s, u"ProductName"_s, u"QuantityPerUnit"_s,
                                      u"Discontinued"_s, u"CategoryID"_s};
// Flaq and Cat have no source column here. ShipCity stands in the place of zvag, which is why a
// lookup by zvag can find a city.
const QStringList kSalesAsLisan = {u"ShipName"_s, u"ShipCity"_s, u"ShipAddress"_s};

} // namespace

TEST(AccessConversion, CopiesEveryRowAndColumnAndKeepsTheOriginalBeside) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    AccessInPlace db(nwind);
    ASSERT_TRUE(db.ok());
    // A file the user already has under the kept name is not overwritten.
    QFile earlier(db.path() + u".access-original"_s);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("mine");
    earlier.close();
    // What a conversion that died left behind is cleared away.
    QFile leftover(db.path() + u".converting"_s);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half");
    leftover.close();

    std::vector<Progress> seen;
    const AccessConversion c = convertAccessFile(
        db.path(),
        {{u"Products"_s, u"ar2fa"_s, kProductsAsAr2fa}, {u"Umsätze"_s, u"Lisan"_s, kSalesAsLisan}},
        0, [&](const Progress& p) {
            // Returning true lets the conversion go on; false cancels it.
            seen.push_back(p);
            return true;
        });

    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].dictionary, u"ar2fa"_s);
    EXPECT_EQ(c.rows[0].rows, 77);
    EXPECT_EQ(c.rows[1].rows, 830);
    // The plain name is held by the file made above, so the original gets the same name with -2
    // added.
    EXPECT_EQ(c.originalKeptAs, db.path() + u".access-original-2"_s);
    EXPECT_EQ(lexora::testing::fileBytes(c.originalKeptAs), lexora::testing::fileBytes(nwind));
    EXPECT_EQ(lexora::testing::fileBytes(db.path() + u".access-original"_s), "mine");
    EXPECT_FALSE(QFileInfo::exists(db.path() + u".converting"_s));

    // back() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(seen.empty());
    // 77 products and 830 sales make 907: the count runs over both tables and does not start again
    // at the second.
    EXPECT_EQ(seen.back().done, 907);
    EXPECT_EQ(seen.back().total, 907);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1].done, seen[i].done);

    // The new file is a dictionary database the store opens as it is.
    lexora::DictionaryStore store;
    // The dictionary database now stands under the Access file's own path, .mdb ending included.
    store.open(db.path());
    EXPECT_EQ(store.ADOTable2.rowCount(), 77);
    EXPECT_EQ(store.ADOTable5.rowCount(), 830);
    EXPECT_EQ(store.ADOTable3.rowCount(), 0);
    int marked = 0;
    for (int i = 0; i < store.ADOTable2.rowCount(); ++i) {
        const lexora::Row& r = store.ADOTable2.rowAt(i);
        // The values come from Discontinued, which is 0 or 1, so the sum is the number of marked
        // rows.
        marked += int(r.number(lexora::Column::Flaq));
        EXPECT_FALSE(r.isNull(lexora::Column::Flaq));
        EXPECT_FALSE(r.isNull(lexora::Column::Cat));
        EXPECT_EQ(r.text(lexora::Column::Zvag), r.text(lexora::Column::Vag))
            << "zvag is copied as stored, not folded again";
    }
    EXPECT_EQ(marked, 8);
    EXPECT_TRUE(store.ADOTable5.locate(u"zvag", u"München"));
}

TEST(AccessConversion, AFailureAnywhereLeavesTheOriginalAndWritesNothing) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    struct Case {
        const char* name;
        std::vector<TableMapping> tables;
        std::function<void(const AccessInPlace&)> setUp;
        ProgressFn progress;
        QString says;
    };
    const TableMapping products{u"Products"_s, u"ar2fa"_s, kProductsAsAr2fa};
    // Where products comes first, a good table precedes the bad one, so a conversion that kept
    // finished tables would be noticed. The cancelling callback returns false once done reaches
    // 77, the full row count. The last case puts a folder with something in it where the working
    // file has to go.
    const std::vector<Case> cases = {
        // The first table is written before the second fails.
        {"missing column in a later table",
         {products, {u"Umsätze"_s, u"Lisan"_s, {u"ShipName"_s, u"ShipCity"_s, u"tarjome"_s}}},
         {},
         {},
         u"no column \u201Ctarjome\u201D"_s},
        {"a value the database refuses",
         {products, {u"Employees"_s, u"Sihah"_s, {u"Notes"_s, u"LastName"_s, u"Title"_s}}},
         {},
         {},
         u"column Notes: the headword is longer than the 255 characters"_s},
        {"text where a number belongs",
         {{u"Products"_s,
           u"fa2ar"_s,
           {u"ProductName"_s, u"ProductName"_s, u"QuantityPerUnit"_s, u"Discontinued"_s,
            u"ProductName"_s}}},
         {},
         {},
         u"\u201CChai\u201D is not a number"_s},
        {"missing table",
         {products, {u"ar2fa"_s, u"Lisan"_s, kSalesAsLisan}},
         {},
         {},
         u"no table ar2fa"_s},
        // Cancelled once every row is written, just before the commit.
        {"cancelled",
         {products},
         {},
         [](const Progress& p) { return p.done < 77; },
         u"cancelled"_s},
        {"no room for the new file",
         {products},
         [](const AccessInPlace& db) { QDir().mkpath(db.path() + u".converting/x"_s); },
         {},
         u"Lexora.mdb.converting"_s},
    };
    for (const Case& c : cases) {
        AccessInPlace db(nwind);
        ASSERT_TRUE(db.ok());
        // Calling an empty std::function throws, so cases without a setUp are passed over.
        if (c.setUp)
            c.setUp(db);
        // Listed after setUp, so that a folder planted by the case counts as part of the state to
        // be kept.
        const QStringList before = db.files();
        try {
            convertAccessFile(db.path(), c.tables, 0, c.progress);
            // Records the failure without throwing, so the checks below and the remaining cases
            // still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(u"The Access database "_s + db.path() +
                                               u" was not converted and is left as it was: "_s))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.says))
                << c.name << ": " << e.message().toStdString();
        }
        EXPECT_TRUE(db.untouched()) << c.name;
        EXPECT_EQ(db.files(), before) << c.name;
    }
}

TEST(AccessConversion, AnAccessFileWithoutTheDictionariesIsNotTakenForOne) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    AccessInPlace db(nwind);
    ASSERT_TRUE(db.ok());
    try {
        // No mapping is given, so the four dictionary tables are looked for by name. All the
        // missing ones are named in a single message, not just the first.
        convertAccessDatabase(db.path());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().endsWith(u"it has no table ar2fa, fa2ar, Lisan, Sihah"_s))
            << e.message().toStdString();
    }
    EXPECT_TRUE(db.untouched());
    EXPECT_EQ(db.files(), QStringList{u"Lexora.mdb"_s});
}

TEST(AccessConversion, AFullDiskIsNamedAndChangesNothing) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    LEXORA_FULL_DISK(disk, 4096);
    const QString path = disk.path(u"Lexora.mdb"_s);
    ASSERT_TRUE(QFile::copy(nwind, path));
    // Filled only after the copy is in place, since the copy itself needs room.
    disk.fill();
    try {
        convertAccessFile(path, {{u"Products"_s, u"ar2fa"_s, kProductsAsAr2fa}}, 0);
        ADD_FAILURE() << "converted onto a full disk";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(u"is full"_s)) << e.message().toStdString();
    }
    // The space is given back before the folder is inspected. Hidden files are listed as well, so
    // a half-written file under a dotted name would also fail the comparison.
    disk.unfill();
    EXPECT_EQ(lexora::testing::fileBytes(path), lexora::testing::fileBytes(nwind));
    EXPECT_EQ(QDir(disk.path(u"."_s)).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"Lexora.mdb"_s});
}
