// lexora-cli on a PostgreSQL server: the database chosen by --db or
// LEXORA_DB, init, copy between files and servers, a role that may only
// read, and passwords kept out of everything the program says.
#include "dictionary/folding.h"
#include "dictionary/store/database.h"
#include "dictionary/store/dictionary_kind.h"
#include "dictionary/store/pg/pg_connection.h"
#include "dictionary/store/plain/server_address.h"
#include "tests/support/cli_runner.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/temp_database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace lexora;
using namespace Qt::StringLiterals;
using lexora::testing::pgCluster;
using lexora::testing::ProcessOutcome;
using lexora::testing::runCli;
using lexora::testing::runProcess;
using lexora::testing::TempDatabase;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

// Every row of the four dictionaries by id, each value with its type, read
// through the engine as it holds them.
QStringList dump(const QString& where) {
    Database db;
    db.open(where);
    QStringList rows;
    for (const DictionaryKindInfo& info : kDictionaryKinds) {
        const QString table = tableName(info.kind);
        const QByteArray sql =
            db.engine().tableSql(TableSql::SelectRows, table, info.bilingual, false) +
            " ORDER BY id";
        Statement read(db, sql.constData());
        while (read.step()) {
            QStringList values{table};
            for (int c = 0; c < (info.bilingual ? 6 : 4); ++c) {
                const EngineValue v = read.value(c, read.type(c));
                switch (v.type) {
                case EngineValue::Type::Null:
                    values << u"null"_s;
                    break;
                case EngineValue::Type::Integer:
                    values << u"int "_s + QString::number(v.integer);
                    break;
                default:
                    values << u"text \""_s + QString::fromUtf8(v.bytes) + u'"';
                }
            }
            rows << values.join(u" | "_s);
        }
    }
    return rows;
}

qint64 keyVersionOf(const QString& where) {
    Database db;
    db.open(where);
    return db.engine().keyVersion();
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : name_(name) {
        qputenv(name_, value.toUtf8());
    }
    ~ScopedEnv() { qunsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

const QString kCli = QStringLiteral(LEXORA_CLI);

// A source file with the rows a plain import never makes: ids with gaps,
// Null and empty texts, marks other than 0 and 1, texts with tabs and line
// breaks; keyed by an unknown folding version.
class SourceFile {
public:
    SourceFile()
        : db({{u"كتاب"_s, u"کتاب"_s}, {u"قلم"_s, u"خودکار"_s}}, {{u"خانه"_s, u"بيت"_s}},
             {{u"كتب"_s, u"الكتاب معروف"_s}}, {{u"قلم"_s, u"القلم"_s}}) {
        db.exec(u"INSERT INTO ar2fa (id, vag, zvag, tarjome, flaq, cat) VALUES"
                " (1000, 'مكتبة', 'مكتبة', '', 1, 7), (1001, NULL, NULL, NULL, NULL, NULL),"
                " (1002, '', '', 'x', 0, -3);"
                "INSERT INTO Lisan (id, vag, zvag, tarjome) VALUES"
                " (500, 'بيت', 'بيت', 'سطر' || char(10) || 'وسطر' || char(9) || 'آخر');"
                "PRAGMA user_version = 0;"_s);
    }
    QString path() const { return db.path(); }

    TempDatabase db;
};

class PgCli : public ::testing::Test {
protected:
    PgCli() {
        base = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                   .toLower();
    }
    // A new, empty database on the server.
    QString newDatabase(const QString& suffix) {
        const QString name = base + u'_' + suffix;
        pgCluster().createDatabase(name);
        return name;
    }
    static QString uri(const QString& name) { return pgCluster().uri(name); }
    static QString shown(const QString& name) { return pgCluster().socketDir() + u'/' + name; }
    // Tables, routines and extensions of a database, to tell it is as it was.
    static QString objects(const QString& name) {
        return pgCluster().queryText(
            u"SELECT (SELECT count(*) FROM pg_tables WHERE schemaname = 'public') || ' ' ||"
            " (SELECT count(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace) || ' ' ||"
            " (SELECT count(*) FROM pg_extension)"_s,
            name);
    }

    QString base;
};

} // namespace

// lexora-cli (no Qt) hands a server's address to lexora-cli-full, and the
// engine opens a server for it: both must read the same strings alike, and
// the quick check must know every keyword this libpq knows.
TEST(ServerAddress, TheQuickCheckAndTheEngineAgree) {
    const struct {
        const char* text;
        bool server;
    } cases[] = {
        {"postgresql://team.example.org/lexora", true},
        {"postgres://reader@db/lexora?sslmode=require", true},
        {" \t host=/run/postgresql dbname=lexora", true},
        {"dbname = lexora", true},
        {"service=team", true},
        {"sslmode=disable host=db", true},
        {"/home/reader/data/Lexora.mdb", false},
        {"data/a=b.mdb", false},
        {"./host=a.mdb", false},
        {"host.mdb", false},
        {"hostname=db", false},
        {"HOST=db", false},
        {"PostgreSQL://db/lexora", false},
        {"postgresql:/db", false},
        {"colour=blue", false},
        {"=host", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain::isServerAddress(c.text), c.server) << c.text;
        EXPECT_EQ(pg::isServerAddress(QString::fromUtf8(c.text)), c.server) << c.text;
    }
    PQconninfoOption* defaults = PQconndefaults();
    ASSERT_NE(defaults, nullptr);
    for (const PQconninfoOption* o = defaults; o->keyword; ++o)
        EXPECT_TRUE(plain::isServerAddress(std::string(o->keyword) + "=x")) << o->keyword;
    PQconninfoFree(defaults);
}

TEST_F(PgCli, InitMakesTheDictionariesOnceInAServerDatabaseOrANewFile) {
    const QString name = newDatabase(u"a"_s);
    const auto made = runCli({u"--db"_s, uri(name), u"init"_s});
    EXPECT_EQ(made.status, 0) << s(made.err);
    EXPECT_THAT(s(made.err), HasSubstr(s(shown(name))));
    EXPECT_EQ(pgCluster().queryText(u"SELECT count(*) FROM \"Sihah\""_s, name), u"0"_s);
    const auto again = runCli({u"--db"_s, uri(name), u"init"_s});
    EXPECT_EQ(again.status, 2);
    EXPECT_THAT(s(again.err), HasSubstr("already holds a Lexora dictionary"));

    // LEXORA_DB names the database when --db does not.
    const QString other = newDatabase(u"b"_s);
    pgCluster().exec(u"CREATE TABLE invoices (n integer)"_s, other);
    {
        const ScopedEnv env("LEXORA_DB", uri(other));
        const auto refused = runCli({u"init"_s});
        EXPECT_EQ(refused.status, 2);
        EXPECT_THAT(s(refused.err), HasSubstr("invoices"));
    }
    EXPECT_EQ(objects(other).section(u' ', 0, 0), u"1"_s);
}

TEST_F(PgCli, CopyCarriesEveryRowExactlyBetweenFilesAndServers) {
    const SourceFile source;
    const QStringList original = dump(source.path());
    ASSERT_EQ(original.size(), 9);

    // file -> an empty server database, whose tables the copy makes
    const QString first = newDatabase(u"first"_s);
    const auto toServer = runCli({u"copy"_s, source.path(), uri(first)}, true);
    ASSERT_EQ(toServer.status, 0) << s(toServer.err);
    EXPECT_THAT(s(toServer.err), HasSubstr("copied 9 entries (fa2ar 1, ar2fa 5, Sihah 1, "
                                           "Lisan 2)"));
    EXPECT_THAT(s(toServer.err), HasSubstr(s(shown(first))));
    EXPECT_THAT(s(toServer.err), HasSubstr("100%")); // the progress bar ran to its end

    // server -> a server database init made, empty
    const QString second = newDatabase(u"second"_s);
    ASSERT_EQ(runCli({u"--db"_s, uri(second), u"init"_s}).status, 0);
    const auto serverToServer = runCli({u"copy"_s, uri(first), uri(second)});
    ASSERT_EQ(serverToServer.status, 0) << s(serverToServer.err);

    // server -> a new file; file -> a new file
    QTemporaryDir folder;
    const QString back = folder.filePath(u"back.mdb"_s);
    const auto toFile = runCli({u"copy"_s, pgCluster().connectionString(second), back});
    ASSERT_EQ(toFile.status, 0) << s(toFile.err);
    const QString again = folder.filePath(u"again.mdb"_s);
    ASSERT_EQ(runCli({u"copy"_s, back, again}).status, 0);

    for (const QString& where : {uri(first), uri(second), back, again}) {
        EXPECT_EQ(dump(where), original) << s(where);
        EXPECT_EQ(keyVersionOf(where), 0) << s(where); // the source's, not this version's
    }

    // Ids given later come after the copied ones; the server lists as the
    // file does.
    EXPECT_EQ(runCli({u"--db"_s, uri(first), u"post"_s, u"ar2fa"_s, u"جديد"_s, u"نو"_s}).status, 0);
    EXPECT_EQ(pgCluster().queryText(u"SELECT id FROM ar2fa WHERE vag = 'جديد'"_s, first),
              u"1003"_s);
    const ProcessOutcome fromServer =
        runProcess(kCli, {u"--db"_s, uri(second), u"list"_s, u"Lisan"_s});
    EXPECT_EQ(fromServer.status, 0) << s(fromServer.err);
    EXPECT_EQ(fromServer.out, runProcess(kCli, {u"--db"_s, back, u"list"_s, u"Lisan"_s}).out);
    EXPECT_THAT(fromServer.out.toStdString(), HasSubstr("\\n"));
}

TEST_F(PgCli, CopyRefusesAFilledDestinationAndAFailedOneLeavesItAsItWas) {
    const SourceFile source;

    const QString foreign = newDatabase(u"foreign"_s);
    pgCluster().exec(u"CREATE TABLE invoices (n integer)"_s, foreign);
    const QString filled = newDatabase(u"filled"_s);
    ASSERT_EQ(runCli({u"copy"_s, source.path(), uri(filled)}).status, 0);
    QTemporaryDir folder;
    const QString existing = folder.filePath(u"existing.mdb"_s);
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const struct {
        QString destination;
        const char* why;
    } refused[] = {
        {uri(foreign), "invoices"},
        {uri(filled), "already holds entries (fa2ar 1, ar2fa 5, Sihah 1, Lisan 2)"},
        {existing, "already exists"},
    };
    for (const auto& r : refused) {
        const auto result = runCli({u"copy"_s, source.path(), r.destination});
        EXPECT_EQ(result.status, 2) << s(r.destination);
        EXPECT_THAT(s(result.err), HasSubstr(r.why));
        EXPECT_THAT(s(result.err), HasSubstr("othing was"));
    }
    EXPECT_EQ(objects(foreign).section(u' ', 0, 0), u"1"_s);
    EXPECT_EQ(pgCluster().queryText(u"SELECT count(*) FROM ar2fa"_s, filled), u"5"_s);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");

    // A mark the server cannot take as a number stops the copy part-way:
    // the tables, functions and extension it made go again.
    source.db.exec(u"INSERT INTO fa2ar (id, vag, zvag, tarjome, flaq, cat)"
                   " VALUES (77, 'آب', 'آب', 'ماء', 'yes', 1)"_s);
    const QString empty = newDatabase(u"empty"_s);
    const QString before = objects(empty);
    const auto failed = runCli({u"copy"_s, source.path(), uri(empty)});
    EXPECT_EQ(failed.status, 2);
    EXPECT_THAT(s(failed.err), HasSubstr("nothing was copied"));
    EXPECT_EQ(objects(empty), before);
    // ... and then the database takes a copy as any empty one does.
    source.db.exec(u"DELETE FROM fa2ar WHERE id = 77"_s);
    EXPECT_EQ(runCli({u"copy"_s, source.path(), uri(empty)}).status, 0);
}

TEST_F(PgCli, ARoleThatMayOnlyReadLooksUpAndIsRefusedWrites) {
    const SourceFile source;
    const QString name = newDatabase(u"shared"_s);
    ASSERT_EQ(runCli({u"copy"_s, source.path(), uri(name)}).status, 0);
    pgCluster().createReadOnlyRole(u"cli_reader"_s, name);
    const QString reader = pgCluster().uri(name, u"cli_reader"_s);

    const ProcessOutcome list = runProcess(kCli, {u"--db"_s, reader, u"list"_s, u"Sihah"_s});
    EXPECT_EQ(list.status, 0) << s(list.err);
    EXPECT_EQ(list.out, QString(u"قلم\tالقلم\n"_s).toUtf8());
    const auto search = runCli({u"--db"_s, reader, u"search"_s, u"ar2fa"_s, u"قل"_s});
    EXPECT_EQ(search.status, 0) << s(search.err);

    QTemporaryDir folder;
    const QString tsv = folder.filePath(u"more.tsv"_s);
    {
        QFile f(tsv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("مداد\tمداد\n");
    }
    const QStringList writes[] = {
        {u"post"_s, u"ar2fa"_s, u"مداد"_s, u"مداد"_s},
        {u"import"_s, u"ar2fa"_s, tsv},
    };
    for (const QStringList& write : writes) {
        const auto result = runCli(QStringList{u"--db"_s, reader} + write);
        EXPECT_EQ(result.status, 2) << s(write.join(u' '));
        EXPECT_THAT(s(result.err), HasSubstr("may only be read")) << s(result.err);
        EXPECT_THAT(s(result.err), HasSubstr(s(shown(name))));
    }
    EXPECT_EQ(pgCluster().queryText(u"SELECT count(*) FROM ar2fa"_s, name), u"5"_s);
}

TEST_F(PgCli, APasswordOnTheCommandLineIsWarnedOfAndNeverShown) {
    const SourceFile source;
    const QString name = newDatabase(u"kept"_s);
    ASSERT_EQ(runCli({u"copy"_s, source.path(), uri(name)}).status, 0);
    const QString password = u"Kl4ssified-pw"_s;
    pgCluster().createRole(u"cli_keeper"_s, password);
    pgCluster().exec(u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO cli_keeper"_s, name);
    const QString withPassword = pgCluster().uri(name, u"cli_keeper"_s, password);

    const ProcessOutcome listed =
        runProcess(kCli, {u"--db"_s, withPassword, u"list"_s, u"Sihah"_s});
    EXPECT_EQ(listed.status, 0) << s(listed.err);
    EXPECT_THAT(s(listed.err), HasSubstr("~/.pgpass"));
    EXPECT_EQ(listed.out, QString(u"قلم\tالقلم\n"_s).toUtf8());

    const QString wrong = pgCluster().uri(name, u"cli_keeper"_s, u"Wr0ng-pw"_s);
    const ProcessOutcome refused = runProcess(kCli, {u"--db"_s, wrong, u"list"_s, u"Sihah"_s});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(s(refused.err), HasSubstr("password authentication failed"));
    EXPECT_THAT(s(refused.err), HasSubstr(s(shown(name))));

    // Copied with the password in both strings: warned of, never repeated.
    QTemporaryDir folder;
    const auto copied =
        runCli({u"copy"_s, withPassword, folder.filePath(u"c.mdb"_s)}, /*terminal=*/true);
    EXPECT_EQ(copied.status, 0) << s(copied.err);
    EXPECT_THAT(s(copied.err), HasSubstr("~/.pgpass"));

    for (const QString& text : {listed.err, QString::fromUtf8(listed.out), refused.err,
                                QString::fromUtf8(refused.out), copied.err, copied.out}) {
        EXPECT_THAT(s(text), Not(HasSubstr("Kl4ss")));
        EXPECT_THAT(s(text), Not(HasSubstr("Wr0ng")));
    }

    // From LEXORA_DB (the user's own environment) it is taken without a word.
    const ScopedEnv env("LEXORA_DB", withPassword);
    const ProcessOutcome fromEnvironment = runProcess(kCli, {u"list"_s, u"Sihah"_s});
    EXPECT_EQ(fromEnvironment.status, 0) << s(fromEnvironment.err);
    EXPECT_EQ(fromEnvironment.out, listed.out);
    EXPECT_EQ(fromEnvironment.err, QString());
}

// LEXORA_DB chooses the database of both programs when --db is not given,
// a server's or a file's; --db wins over it.
TEST_F(PgCli, LexoraDbChoosesTheDatabaseAndDbWins) {
    const SourceFile source;
    const QString name = newDatabase(u"chosen"_s);
    ASSERT_EQ(runCli({u"--db"_s, uri(name), u"init"_s}).status, 0);
    ASSERT_EQ(runCli({u"--db"_s, uri(name), u"post"_s, u"Sihah"_s, u"صحن"_s, u"إناء"_s}).status, 0);
    const QByteArray onServer = QString(u"صحن\tإناء\n"_s).toUtf8();
    const QByteArray inFile = QString(u"قلم\tالقلم\n"_s).toUtf8();
    const auto out = [](const QStringList& args) {
        const ProcessOutcome r = runProcess(kCli, args);
        EXPECT_EQ(r.status, 0) << s(args.join(u' ')) << ": " << s(r.err);
        return r.out;
    };

    {
        const ScopedEnv env("LEXORA_DB", uri(name));
        EXPECT_EQ(out({u"list"_s, u"Sihah"_s}), onServer);
        EXPECT_EQ(out({u"--db"_s, source.path(), u"list"_s, u"Sihah"_s}), inFile);
        EXPECT_EQ(out({u"search"_s, u"Sihah"_s, u"صح"_s}), onServer);
    }
    {
        const ScopedEnv env("LEXORA_DB", source.path());
        EXPECT_EQ(out({u"list"_s, u"Sihah"_s}), inFile);
        EXPECT_EQ(out({u"--db"_s, uri(name), u"list"_s, u"Sihah"_s}), onServer);
        EXPECT_EQ(out({u"--db"_s, pgCluster().connectionString(name), u"list"_s, u"Sihah"_s}),
                  onServer);
    }
}

// The rights the README's team set-up grants are the ones each kind of user
// needs: editors save, with the synchronisation, and readers only read.
TEST_F(PgCli, TheReadmesGrantsLetEditorsSaveAndReadersRead) {
    const QString name = newDatabase(u"team"_s);
    ASSERT_EQ(runCli({u"--db"_s, uri(name), u"init"_s}).status, 0);
    pgCluster().createRole(u"team_editor"_s);
    pgCluster().createRole(u"team_reader"_s);
    pgCluster().exec(
        u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO team_editor, team_reader;"
        " GRANT INSERT, UPDATE, DELETE ON ar2fa, fa2ar, \"Lisan\", \"Sihah\" TO team_editor;"
        " GRANT USAGE ON SEQUENCE ar2fa_id_seq, fa2ar_id_seq, \"Lisan_id_seq\", \"Sihah_id_seq\""
        " TO team_editor"_s,
        name);
    const QString editor = pgCluster().uri(name, u"team_editor"_s);
    const QString reader = pgCluster().uri(name, u"team_reader"_s);

    const auto saved = runCli({u"--db"_s, editor, u"post"_s, u"ar2fa"_s, u"بيت"_s, u"خانه"_s});
    EXPECT_EQ(saved.status, 0) << s(saved.err);
    EXPECT_EQ(runCli({u"--db"_s, reader, u"list"_s, u"fa2ar"_s}).out, u"خانه\tبيت\n"_s);
    const auto refused = runCli({u"--db"_s, reader, u"post"_s, u"Lisan"_s, u"علم"_s, u"x"_s});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(s(refused.err), HasSubstr("may only be read"));
}

// list, filter and search on a server are read by lexora-cli itself through
// libpq; they answer exactly as lexora-cli-full does, byte for byte and
// status for status, and as the same entries in a file do.
TEST_F(PgCli, TheQuickReadsOfAServerAnswerAsTheFullProgramAndAFileDo) {
    SourceFile source;
    const QString name = newDatabase(u"dst"_s);
    ASSERT_EQ(runCli({u"copy"_s, source.path(), uri(name)}).status, 0);
    const QString full = QFileInfo(kCli).absolutePath() + u"/lexora-cli-full"_s;
    const QList<QStringList> calls = {
        {u"list"_s, u"ar2fa"_s},
        {u"list"_s, u"Lisan"_s},
        {u"filter"_s, u"ar2fa"_s, u"ت"_s},
        {u"filter"_s, u"ar2fa"_s, u"كت"_s},
        {u"filter"_s, u"ar2fa"_s, u"%_"_s},
        {u"search"_s, u"ar2fa"_s, u"ك"_s},
        {u"search"_s, u"ar2fa"_s, u""_s},
        {u"search"_s, u"ar2fa"_s, u"ي"_s},
        {u"search"_s, u"fa2ar"_s, u"خا"_s},
    };
    for (const QStringList& call : calls) {
        const ProcessOutcome quick = runProcess(kCli, QStringList{u"--db"_s, uri(name)} + call);
        const ProcessOutcome slow = runProcess(full, QStringList{u"--db"_s, uri(name)} + call);
        const ProcessOutcome file = runProcess(kCli, QStringList{u"--db"_s, source.path()} + call);
        const std::string what = s(call.join(u' '));
        EXPECT_EQ(quick.status, slow.status) << what;
        EXPECT_EQ(quick.out, slow.out) << what;
        EXPECT_EQ(quick.status, file.status) << what;
        EXPECT_EQ(quick.out, file.out) << what;
        EXPECT_EQ(quick.err, QString()) << what;
    }
}

// The look-ups that read more than a key - a word met in text, the loose
// filter, the full-text search - answer on a server as on the file it was
// copied from.
TEST_F(PgCli, WordFormsLooseFilterAndFullTextAnswerAsOnTheFile) {
    SourceFile source;
    const QString name = newDatabase(u"dst"_s);
    ASSERT_EQ(runCli({u"copy"_s, source.path(), uri(name)}).status, 0);
    const QList<QStringList> calls = {
        {u"lookup"_s, u"ar2fa"_s, u"والكتاب"_s},
        {u"lookup"_s, u"Lisan"_s, u"يكتبون"_s},
        {u"lookup"_s, u"ar2fa"_s, u"بالقلم"_s},
        {u"lookup"_s, u"ar2fa"_s, u"غيرموجود"_s},
        {u"--loose"_s, u"filter"_s, u"ar2fa"_s, u"كتب"_s},
        {u"grep"_s, u"Lisan"_s, u"الكتاب"_s},
        {u"--loose"_s, u"grep"_s, u"Lisan"_s, u"الكتاب"_s},
        {u"grep"_s, u"ar2fa"_s, u"خودکار"_s},
    };
    int found = 0;
    for (const QStringList& call : calls) {
        const ProcessOutcome server = runProcess(kCli, QStringList{u"--db"_s, uri(name)} + call);
        const ProcessOutcome file = runProcess(kCli, QStringList{u"--db"_s, source.path()} + call);
        const std::string what = s(call.join(u' '));
        EXPECT_EQ(server.status, file.status) << what << s(server.err) << s(file.err);
        EXPECT_EQ(server.out, file.out) << what;
        found += server.out.isEmpty() ? 0 : 1;
    }
    EXPECT_GE(found, 5);
}
