#include "dictionary/store/pg/pg_connection.h"
#include "tests/support/error_of.h"
#include "tests/support/pg_cluster.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lexora;
using namespace lexora::pg;
using namespace Qt::StringLiterals;
using lexora::testing::errorOf;
using lexora::testing::pgCluster;

namespace {

// Each test has a database of its own, named after the test.
class Pg : public ::testing::Test {
protected:
    Pg() {
        database =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .toLower();
        pgCluster().createDatabase(database);
    }
    ~Pg() override {
        // A fault test that failed half-way must not leave the server down
        // for the tests after it.
        if (!pgCluster().running()) {
            try {
                pgCluster().startServer();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }

    QString connectionString(
        const QString& user = QString::fromLatin1(lexora::testing::PgCluster::kSuperuser)) const {
        return pgCluster().connectionString(database, user);
    }

    // The PgError `action` throws; fails the test when it throws none.
    template <typename Action> PgError pgErrorOf(Action&& action) {
        try {
            action();
        } catch (const PgError& e) {
            return e;
        }
        ADD_FAILURE() << "no PgError thrown";
        return PgError(QString(), QString(), false);
    }

    QString database;
};

TEST(PgAddress, ServerAddressesAreToldFromFiles) {
    const struct {
        const char16_t* text;
        bool server;
    } cases[] = {
        {u"postgresql://team.example.org/lexora", true},
        {u"postgres://reader@db/lexora?sslmode=require", true},
        {u"  host=/run/postgresql dbname=lexora", true},
        {u"dbname = lexora", true},
        {u"service=team", true},
        {u"/home/reader/data/Lexora.mdb", false},
        {u"data/a=b.mdb", false},
        {u"./host=a.mdb", false},
        {u"Lexora.mdb", false},
        {u"PostgreSQL://db/lexora", false}, // libpq reads the scheme in lower case only
        {u"colour=blue", false},            // not a libpq keyword
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isServerAddress(QStringView(c.text)), c.server)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(PgAddress, PasswordsWrittenInTheStringAreFoundAndNeverDescribed) {
    const struct {
        const char16_t* text;
        bool password;
        const char16_t* description;
    } cases[] = {
        {u"postgresql://reader:s3cret@db.example.org:5433/lexora", true,
         u"db.example.org:5433/lexora"},
        {u"postgresql://reader@db.example.org/lexora?password=s3cret", true,
         u"db.example.org/lexora"},
        {u"host=db.example.org dbname=lexora password='s3 cret'", true, u"db.example.org/lexora"},
        {u"host=/run/postgresql dbname=lexora user=reader", false, u"/run/postgresql/lexora"},
        {u"postgresql://reader@[::1]:6000/lexora", false, u"[::1]:6000/lexora"},
        {u"host=db password='' dbname=lexora", false, u"db/lexora"},
        // libpq reads the next word as the value.
        {u"host=db password= dbname=lexora", true, u"db"},
        // Broken strings are still searched: their parse fails.
        {u"postgresql://reader:s3%zzcret@db/lexora", true, nullptr},
        {u"host=db password=s3cret bogus", true, nullptr},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(holdsPassword(text), c.password) << text.toStdString();
        const QString description = describe(text);
        EXPECT_FALSE(description.contains(u"s3"_s)) << description.toStdString();
        if (c.description) {
            EXPECT_EQ(description, QString::fromUtf16(c.description)) << text.toStdString();
        }
    }
    EXPECT_TRUE(passwordWarning().contains(u"~/.pgpass"_s));
}

TEST_F(Pg, ConnectsThroughEitherFormAndDescribesTheServer) {
    const QString expected = pgCluster().socketDir() + u'/' + database;
    for (const QString& address : {connectionString(), pgCluster().uri(database)}) {
        EXPECT_TRUE(isServerAddress(address)) << address.toStdString();
        EXPECT_EQ(describe(address), expected);
        Connection connection(address);
        EXPECT_EQ(connection.description(), expected);
        EXPECT_FALSE(connection.isLost());
        EXPECT_EQ(connection.exec("SHOW client_encoding").text(0, 0), u"UTF8"_s);
        EXPECT_EQ(connection.exec("SELECT current_database()").text(0, 0), database);
    }
    // The client encoding is forced even where the string asks for another.
    Connection latin(connectionString() + u" client_encoding=LATIN1"_s);
    EXPECT_EQ(latin.exec("SHOW client_encoding").text(0, 0), u"UTF8"_s);
}

// The full-text backing will index with trigrams: the server installed
// for the tests must have them.
TEST_F(Pg, TheServerHasTrigramIndexes) {
    Connection c(connectionString());
    c.exec("CREATE EXTENSION pg_trgm");
    c.exec("CREATE TABLE words (vag text)");
    c.exec("CREATE INDEX words_trgm ON words USING gin (vag gin_trgm_ops)");
    c.exec("INSERT INTO words VALUES ($1), ($2)", {u"مكتبة"_s, u"قلم"_s});
    const Result found = c.exec("SELECT vag FROM words WHERE vag LIKE $1", {u"%كتب%"_s});
    ASSERT_EQ(found.rows(), 1);
    EXPECT_EQ(found.text(0, 0), u"مكتبة"_s);
}

TEST_F(Pg, AWrongPasswordIsNamedAndNoPasswordIsShown) {
    const QString password = u"Sésame-'ouvre\\toi"_s;
    pgCluster().createRole(u"keeper"_s, password);
    Connection right(pgCluster().connectionString(database, u"keeper"_s, password));
    EXPECT_EQ(right.user(), u"keeper"_s);
    EXPECT_TRUE(holdsPassword(pgCluster().uri(database, u"keeper"_s, password)));

    const QString wrong = u"Wrong-p4ss%'word"_s;
    for (const QString& address : {pgCluster().connectionString(database, u"keeper"_s, wrong),
                                   pgCluster().uri(database, u"keeper"_s, wrong)}) {
        const PgError error = pgErrorOf([&] { Connection c(address); });
        EXPECT_TRUE(error.message().startsWith(u"Cannot connect to the PostgreSQL server "_s +
                                               pgCluster().socketDir() + u'/' + database))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(u"password authentication failed"_s))
            << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(u"p4ss"_s)) << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(u"Sésame"_s));
    }

    // libpq's own messages about a string it cannot read quote what it
    // read: the password goes before anyone sees them.
    for (const QString& broken :
         {u"postgresql://keeper:p4ss%zzword@/x?host=/tmp"_s, u"host=/tmp password=p4ssword bogus"_s,
          u"host=/tmp password=p4ssword port=p4ssword"_s,
          u"host=/tmp password=p4ssword nosuchoption=p4ssword"_s,
          // Unquoted, the second word is no part of the password to libpq.
          u"host=/tmp password=p4ss w0rd"_s}) {
        const QString message = errorOf([&] { Connection c(broken); });
        EXPECT_TRUE(message.startsWith(u"The PostgreSQL connection string is not valid"_s) ||
                    message.startsWith(u"Cannot connect"_s))
            << message.toStdString();
        EXPECT_FALSE(message.contains(u"p4ss"_s)) << message.toStdString();
        EXPECT_FALSE(message.contains(u"w0rd"_s)) << message.toStdString();
    }
}

// A server that takes the connection and never answers: a listening socket
// nobody accepts on. Without a timeout the connection would wait forever.
TEST(PgConnect, AServerThatNeverAnswersTimesOut) {
    QTemporaryDir folder(u"/tmp/lexora-silent-XXXXXX"_s);
    ASSERT_TRUE(folder.isValid());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(folder.path() + u"/.s.PGSQL.5432"_s);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);

    const QString base = u"host=%1 port=5432 dbname=lexora"_s.arg(folder.path());
    // Ours is added when the string has none…
    QString message = errorOf([&] { Connection c(base, 2); });
    EXPECT_TRUE(message.contains(u"timeout"_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(folder.path() + u"/lexora"_s)) << message.toStdString();
    // …and the string's own wins over it.
    message = errorOf([&] { Connection c(base + u" connect_timeout=2"_s, 3600); });
    EXPECT_TRUE(message.contains(u"timeout"_s)) << message.toStdString();
    ::close(listener);

    // No server at all: said at once, in words.
    QTemporaryDir empty(u"/tmp/lexora-empty-XXXXXX"_s);
    message = errorOf([&] { Connection c(u"postgresql:///lexora?host="_s + empty.path()); });
    EXPECT_TRUE(message.startsWith(u"Cannot connect to the PostgreSQL server "_s + empty.path() +
                                   u"/lexora: No such file or directory"_s))
        << message.toStdString();
}

TEST_F(Pg, HostileTextIsOnlyEverAValueAndComesBackExactly) {
    Connection c(connectionString());
    c.exec("CREATE TABLE words (id serial PRIMARY KEY, vag text NOT NULL)");
    const QString texts[] = {
        u"'; DROP TABLE words; --"_s,
        u"\\' \\\\ \" $1 $$ %s %n"_s,
        u"كَتَبَ الكِتَابَ"_s,
        u"می\u200Cخواهم"_s,           // a ZERO WIDTH NON-JOINER between the prefix and the verb
        u"\u202Bمتن\u202C ك ک ي ی"_s, // embedding marks; Arabic and Persian kaf and yeh
        u"𝔸 \U0001F4D6"_s,            // outside the BMP: surrogate pairs in memory
        u""_s,
    };
    for (const QString& text : texts) {
        const Result inserted =
            c.exec("INSERT INTO words (vag) VALUES ($1) RETURNING id, char_length(vag)", {text});
        EXPECT_EQ(inserted.integer(0, 1), text.toUcs4().size()) << text.toStdString();
        const Result read = c.exec("SELECT vag FROM words WHERE id = $1", {inserted.integer(0, 0)});
        EXPECT_EQ(read.text(0, 0).toUcs4(), text.toUcs4()) << text.toStdString();
        EXPECT_FALSE(read.text(0, 0).isNull());
        // The text is found as itself, so it was stored as itself.
        EXPECT_EQ(c.exec("SELECT count(*) FROM words WHERE vag = $1", {text}).integer(0, 0), 1);
    }
    EXPECT_TRUE(c.exec("SELECT $1::text IS NULL", {QString()}).boolean(0, 0));

    // What the server could not keep exactly never leaves the program.
    for (const QString& unstorable :
         {u"a\u0000b"_s, u"x"_s + QChar(0xD835), QChar(0xDC00) + u"y"_s}) {
        const QString message =
            errorOf([&] { c.exec("INSERT INTO words (vag) VALUES ($1)", {unstorable}); });
        EXPECT_FALSE(message.isEmpty()) << unstorable.toStdString();
    }
    EXPECT_TRUE(errorOf([&] { c.exec("SELECT $1::text", {u"a\u0000b"_s}); }).contains(u"NUL"_s));
    EXPECT_EQ(c.exec("SELECT count(*) FROM words").integer(0, 0), std::size(texts));
}

TEST_F(Pg, PreparedStatementsAndARefusedStatementSayWhatHappened) {
    Connection c(connectionString());
    c.exec("CREATE TABLE words (vag text PRIMARY KEY CHECK (char_length(vag) <= 5))");
    c.prepare("add", "INSERT INTO words VALUES ($1)");
    EXPECT_EQ(c.execPrepared("add", {u"باب"_s}).affectedRows(), 1);
    const PgError duplicate = pgErrorOf([&] { c.execPrepared("add", {u"باب"_s}); });
    EXPECT_EQ(duplicate.sqlState(), u"23505"_s);
    EXPECT_FALSE(duplicate.connectionLost());
    EXPECT_TRUE(duplicate.message().startsWith(u"The PostgreSQL server "_s + c.description() +
                                               u" refused the statement: duplicate key"_s))
        << duplicate.message().toStdString();
    EXPECT_TRUE(duplicate.message().contains(u"باب"_s)); // the server's detail names the key
    EXPECT_EQ(pgErrorOf([&] { c.exec("SELEC 1"); }).sqlState(), u"42601"_s);
    EXPECT_FALSE(errorOf([&] { c.execPrepared("never prepared"); }).isEmpty());
}

TEST_F(Pg, TransactionsCommitRollBackAndNeverClaimAFailedCommit) {
    Connection c(connectionString());
    c.exec("CREATE TABLE words (vag text PRIMARY KEY)");
    const auto count = [&] { return c.exec("SELECT count(*) FROM words").integer(0, 0); };
    {
        Transaction t(c);
        c.exec("INSERT INTO words VALUES ('kept')");
        t.commit();
    }
    {
        Transaction t(c);
        c.exec("INSERT INTO words VALUES ('dropped')");
        EXPECT_TRUE(c.inTransaction());
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(errorOf([&] {
                     c.begin();
                     c.begin();
                 }).isEmpty());
    c.rollback();

    // A statement of the transaction failed: the server turns COMMIT into
    // ROLLBACK without an error of its own.
    Transaction t(c);
    c.exec("INSERT INTO words VALUES ('lost')");
    EXPECT_EQ(pgErrorOf([&] { c.exec("INSERT INTO words VALUES ('kept')"); }).sqlState(),
              u"23505"_s);
    const PgError refused = pgErrorOf([&] { t.commit(); });
    EXPECT_TRUE(refused.message().contains(u"nothing of it was saved"_s))
        << refused.message().toStdString();
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(count(), 1);
}

TEST_F(Pg, AdvisoryLocksLastUntilTheTransactionEnds) {
    Connection first(connectionString()), second(connectionString());
    const qint64 key = 0x4C65786F7261LL;
    EXPECT_FALSE(errorOf([&] { first.advisoryXactLock(key); }).isEmpty());

    first.begin();
    first.advisoryXactLock(key);
    second.begin();
    EXPECT_FALSE(second.tryAdvisoryXactLock(key));
    EXPECT_TRUE(second.tryAdvisoryXactLock(key + 1));
    first.commit();
    EXPECT_TRUE(second.tryAdvisoryXactLock(key));
    second.rollback();
    first.begin();
    first.advisoryXactLock(key); // free again: the rollback let it go
    first.rollback();
}

TEST_F(Pg, NotificationsReachTheOtherConnectionAtCommit) {
    Connection listener(connectionString()), sender(connectionString());
    const QString channel = u"ar2fa \"changed\"; DROP TABLE x"_s;
    listener.listen(channel);
    EXPECT_GE(listener.socket(), 0);
    EXPECT_TRUE(listener.drainNotifications().empty());

    sender.begin();
    sender.notify(channel, u"كتاب 42"_s);
    EXPECT_TRUE(listener.waitForNotifications(300).empty()); // not before the commit
    sender.commit();
    const std::vector<Notification> got = listener.waitForNotifications(10000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].channel, channel);
    EXPECT_EQ(got[0].payload, u"كتاب 42"_s);
    EXPECT_EQ(got[0].senderPid, sender.exec("SELECT pg_backend_pid()").integer(0, 0));

    listener.unlisten(channel);
    sender.notify(channel, u"unheard"_s);
    sender.notify(u"other"_s, u"unheard"_s);
    EXPECT_EQ(listener.exec("SELECT count(*) FROM pg_listening_channels()").integer(0, 0), 0);
    EXPECT_TRUE(listener.drainNotifications().empty());
}

TEST_F(Pg, AReadOnlyRolesWriteIsRefusedInWords) {
    pgCluster().exec(u"CREATE TABLE words (vag text); INSERT INTO words VALUES ('قلم')"_s,
                     database);
    pgCluster().createReadOnlyRole(u"reader"_s, database);
    Connection reader(connectionString(u"reader"_s));
    EXPECT_EQ(reader.exec("SELECT vag FROM words").text(0, 0), u"قلم"_s);
    const PgError refused =
        pgErrorOf([&] { reader.exec("INSERT INTO words VALUES ($1)", {u"دفتر"_s}); });
    EXPECT_EQ(refused.sqlState(), u"42501"_s);
    EXPECT_EQ(refused.message(), u"The PostgreSQL server "_s + reader.description() +
                                     u" does not allow the user reader this: "
                                     u"permission denied for table words"_s);
    EXPECT_EQ(pgErrorOf([&] { reader.exec("CREATE TABLE mine (x int)"); }).sqlState(), u"42501"_s);

    // A database made read-only gives its own reason.
    Connection admin(connectionString());
    admin.exec("SET default_transaction_read_only = on");
    const PgError readOnly = pgErrorOf([&] { admin.exec("DELETE FROM words"); });
    EXPECT_EQ(readOnly.sqlState(), u"25006"_s);
    EXPECT_TRUE(readOnly.message().startsWith(u"The PostgreSQL database "_s + admin.description() +
                                              u" is read-only: "_s))
        << readOnly.message().toStdString();
}

TEST_F(Pg, AServerStoppedMidTransactionIsALostConnectionUntilItReturns) {
    Connection c(connectionString());
    Connection other(connectionString());
    c.exec("CREATE TABLE words (vag text)");
    c.listen(u"changes"_s);
    c.prepare("add", "INSERT INTO words VALUES ($1)");
    c.execPrepared("add", {u"before"_s});

    c.begin();
    c.execPrepared("add", {u"half-way"_s});
    pgCluster().stopServer();
    const PgError lost = pgErrorOf([&] { c.execPrepared("add", {u"after"_s}); });
    EXPECT_TRUE(lost.connectionLost());
    EXPECT_TRUE(lost.message().startsWith(u"The connection to the PostgreSQL server "_s +
                                          c.description() + u" was lost ("_s))
        << lost.message().toStdString();
    EXPECT_TRUE(lost.message().endsWith(u"nothing of the open transaction was saved"_s))
        << lost.message().toStdString();
    EXPECT_TRUE(c.isLost());
    c.rollback(); // nothing to do, and no error: the server has rolled back

    // A listener finds out from its socket.
    EXPECT_TRUE(pgErrorOf([&] { other.waitForNotifications(10000); }).connectionLost());

    const PgError down = pgErrorOf([&] { c.reconnect(); });
    EXPECT_TRUE(down.message().startsWith(u"Cannot connect to the PostgreSQL server "_s +
                                          c.description() + u": "_s))
        << down.message().toStdString();

    pgCluster().startServer();
    c.reconnect();
    other.reconnect();
    EXPECT_FALSE(c.isLost());
    EXPECT_GE(c.socket(), 0);
    c.execPrepared("add", {u"after"_s}); // prepared again on the new session
    EXPECT_EQ(c.exec("SELECT string_agg(vag, ',' ORDER BY vag) FROM words").text(0, 0),
              u"after,before"_s);
    // The channel is listened to again.
    other.notify(u"changes"_s, u"back"_s);
    const std::vector<Notification> got = c.waitForNotifications(10000);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, u"back"_s);
}

} // namespace
