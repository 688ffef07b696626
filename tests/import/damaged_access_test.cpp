// Damaged Access files, generated from the corpus with a fixed seed: bit
// flips anywhere in the file and cuts at random lengths. Whatever libmdb
// does with them (allocate gigabytes, loop, overrun a buffer, print to the
// terminal), each conversion must end within its time bound, either with a
// clear error that changed nothing or with a database whose counts agree
// with what the file records.

#include "dictionary/import/access_conversion.h"
#include "dictionary/import/access_reader.h"
#include "dictionary/lexora_error.h"
#include "dictionary/store/dictionary_store.h"
#include "tests/import/corpus.h"
#include "tests/support/temp_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <random>

using namespace Qt::StringLiterals;
using namespace lexora::import;

namespace {

struct Source {
    const char* file;
    std::vector<TableMapping> tables;
};

const Source kSources[] = {
    {"access/arabic-text.accdb",
     {{u"Asset Items"_s, u"Lisan"_s, {u"Asset Category"_s, u"Make"_s, u"Model"_s}}}},
    {"access/nwind.mdb",
     {{u"Products"_s,
       u"ar2fa"_s,
       {u"ProductName"_s, u"ProductName"_s, u"QuantityPerUnit"_s, u"Discontinued"_s,
        u"CategoryID"_s}},
      {u"Employees"_s, u"Sihah"_s, {u"LastName"_s, u"FirstName"_s, u"Notes"_s}}}},
};

constexpr int kCasesPerSource = 10;
constexpr std::uint32_t kSeed = 20261215;

struct Damage {
    QByteArray bytes;
    QString what;
};

// Case n of a source: the first ones flip 1, 4, 16 ... 256 random bits, the
// rest cut the file at a random length.
Damage damage(const QByteArray& original, int n) {
    std::mt19937 random(kSeed + std::uint32_t(n));
    QByteArray bytes = original;
    constexpr int kFlipCases = 7;
    if (n < kFlipCases) {
        const int flips = n == kFlipCases - 1 ? 256 : 1 << (2 * std::min(n, 4));
        std::uniform_int_distribution<qsizetype> at(0, bytes.size() - 1);
        for (int i = 0; i < flips; ++i)
            bytes[at(random)] ^= char(1 << (random() % 8));
        return {bytes, QStringLiteral("%1 bit flips").arg(flips)};
    }
    std::uniform_int_distribution<qsizetype> length(0, bytes.size() - 1);
    bytes.truncate(length(random));
    return {bytes, QStringLiteral("cut to %1 bytes").arg(bytes.size())};
}

class DamagedAccessFile : public testing::TestWithParam<int> {};

TEST_P(DamagedAccessFile, EndsInTimeWithAClearErrorOrACorrectResult) {
    const Source& source = kSources[GetParam() / kCasesPerSource];
    const QString corpus = lexora::testing::corpusFile(QString::fromLatin1(source.file));
    if (corpus.isEmpty())
        GTEST_SKIP() << "corpus file " << source.file << " is absent";
    const Damage d = damage(lexora::testing::fileBytes(corpus), GetParam() % kCasesPerSource);
    SCOPED_TRACE(std::string(source.file) + ", " + d.what.toStdString());

    QTemporaryDir dir;
    const QString path = dir.filePath(u"Lexora.mdb"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.bytes);
    }
    const AccessReadLimits limits = limitsFor(d.bytes.size());
    QElapsedTimer clock;
    clock.start();
    try {
        const AccessConversion c = convertAccessFile(path, source.tables, 0);
        const qint64 ms = clock.elapsed();
        EXPECT_LT(ms, (limits.wallSeconds + 2) * 1000);
        // The file says how many rows each table holds, and the new database
        // holds exactly those; each value was checked against its raw bytes.
        lexora::DictionaryStore store;
        store.open(path);
        ASSERT_EQ(c.rows.size(), source.tables.size());
        for (const TableCount& t : c.rows)
            EXPECT_EQ(store.table(*lexora::kindOfTable(t.dictionary)).rowCount(), t.rows)
                << t.dictionary.toStdString();
        EXPECT_EQ(lexora::testing::fileBytes(c.originalKeptAs), d.bytes);
    } catch (const lexora::Error& e) {
        const qint64 ms = clock.elapsed();
        EXPECT_LT(ms, (limits.wallSeconds + 2) * 1000) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(u"The Access database "_s + path +
                                           u" was not converted and is left as it was: "_s))
            << e.message().toStdString();
        EXPECT_EQ(lexora::testing::fileBytes(path), d.bytes) << "the Access file was changed";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{u"Lexora.mdb"_s})
            << "something was left beside it";
    }
}

INSTANTIATE_TEST_SUITE_P(FixedSeed, DamagedAccessFile,
                         testing::Range(0, int(std::size(kSources)) * kCasesPerSource));

// The limits themselves: a reader that may not use any processor time and
// one whose caller cancels at once both end with their own clear error.
TEST(AccessReader, ALimitOrACancelEndsTheReaderWithAClearError) {
    LEXORA_CORPUS_FILE(nwind, "access/nwind.mdb");
    const std::vector<AccessTableRequest> employees = {
        {u"Employees"_s, {u"LastName"_s, u"Notes"_s}}};
    AccessReadLimits tiny = limitsFor(0);
    tiny.addressSpaceBytes = qint64(16) << 20;
    try {
        readAccessInChild(nwind, 0, employees, true, {}, nullptr, tiny);
#ifndef __SANITIZE_ADDRESS__
        ADD_FAILURE() << "a 16 MiB reader read the file";
#endif
    } catch (const AccessReadError& e) {
        // So little memory may run out first inside the Access library,
        // which says only that its list of tables cannot be read.
        EXPECT_TRUE(e.message().startsWith(u"the file looks damaged: "_s) ||
                    e.message().endsWith(u"the list of tables cannot be read."_s))
            << e.message().toStdString();
    }

    AccessReadCallbacks cancel;
    cancel.keepGoing = [] { return false; };
    EXPECT_THROW(readAccessInChild(nwind, 0, employees, true, cancel, nullptr), CancelledError);

    std::vector<std::vector<QString>> rows;
    AccessReadCallbacks collect;
    collect.onRow = [&](int, const std::vector<QString>& v) { rows.push_back(v); };
    readAccessInChild(nwind, 0, employees, true, collect, nullptr);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_GT(rows[0][1].size(), 100) << "memo values come through whole";
}

// The whole program: whatever the library prints stays inside, and the user
// reads one line and gets status 2.
TEST(AccessReader, LexoraCliSaysOneClearLineAboutADamagedFile) {
    LEXORA_CORPUS_FILE(accdb, "access/arabic-text.accdb");
    QTemporaryDir dir;
    const QString cut = dir.filePath(u"cut.accdb"_s);
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lexora::testing::fileBytes(accdb).left(40960));
    }
    lexora::testing::TempDatabase db;
    QProcess p;
    p.start(QStringLiteral(LEXORA_CLI),
            {u"--db"_s, db.path(), u"import-access"_s, cut, u"--table"_s, u"Asset Items"_s,
             u"--headword"_s, u"Make"_s, u"--translation"_s, u"Model"_s, u"--into"_s, u"Lisan"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(u"lexora-cli: "_s + cut + u" lists no tables at all"_s))
        << err.toStdString();
    EXPECT_EQ(db.queryText(u"select count(*) from Lisan"_s), u"0"_s);
}

} // namespace
