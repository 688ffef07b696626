#pragma once

#include "dictionary/entry_text.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace lexora::testing {

// Where a test program makes its databases when they live on a server: a
// fresh, empty database of a given name, reached by the connection string
// create() returns, and removed by drop().
class DatabaseServer {
public:
    virtual ~DatabaseServer() = default;
    virtual QString create(const QString& name) = 0;
    virtual void drop(const QString& name) noexcept = 0;
};

// A fresh dictionary database in its own temporary folder, laid out as the
// program expects it (FOLDER/data/Lexora.mdb), removed with the object.
//
// In a test program whose main hands it a server (useServer), the database
// is a fresh one on that server instead, path() its connection string, and
// exec/queryText/queryRows run on the server. The tests' SQL is SQLite's:
// on the server the mixed-case table names are quoted, and a few SQLite
// functions the checks use (quote, typeof, ifnull, group_concat, printf) and
// flaq||cat are defined in the database alike. The folder is made
// either way, for the files a test keeps beside the database.
class TempDatabase {
public:
    struct Entry {
        QString headword;
        QString translation;
    };
    using Entries = std::vector<Entry>;

    // Creates the four tables and fills them: keys are folded as a post folds
    // them, flaq and cat are left Null. Rows are written in the order given.
    explicit TempDatabase(const Entries& ar2fa = {}, const Entries& fa2ar = {},
                          const Entries& lisan = {}, const Entries& sihah = {});
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    // Makes every TempDatabase after it on `server` (null: in files).
    static void useServer(DatabaseServer* server);
    static bool onServer();

    QString folder() const { return dir_.path() + u'/'; }
    QString path() const { return path_; }

    // Runs SQL on the file through a connection of its own, as another
    // program would.
    void exec(const QString& sql) const;
    // One text value, for checks that read the file directly.
    QString queryText(const QString& sql) const;
    // Rows of a two-column query, each as "a|b".
    QStringList queryRows(const QString& sql) const;

    // `count` entries مدخل0, مدخل1, ... whose definitions are `wordsEach`
    // of the given words, each with a number, drawn by a fixed sequence from
    // `seed`: a full-text index of many pages, the same at every run.
    static Entries generated(const QStringList& words, int count, int wordsEach, unsigned seed);

    // On a server, the database's name there.
    const QString& serverName() const { return serverName_; }

private:
    struct ServerLink;
    QTemporaryDir dir_;
    QString path_;
    QString serverName_;
    std::unique_ptr<ServerLink> server_;
};

} // namespace lexora::testing

// Ends a test that is about a file as such (its bytes, its journal, its
// permissions, SQLite's typing) when the program runs on a server, saying
// why in a line. For GoogleTest test bodies.
#define LEXORA_SKIP_ON_SERVER(why)                                                                 \
    if (::lexora::testing::TempDatabase::onServer())                                               \
    GTEST_SKIP() << (why)
