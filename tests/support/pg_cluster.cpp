/*
 * Runs a private PostgreSQL server for one test program, from finding the binaries to deleting the
 * data folder. Starting builds it in stages: a folder under /tmp, a watchdog child, initdb, the
 * settings, pg_ctl, then the password group; a failed stage undoes the earlier ones and leaves its
 * reason in the error text. Server programs run as child processes through one helper that drops
 * root when needed, while SQL goes through libpq on a new superuser connection per call. Teardown
 * normally means closing the watchdog's pipe and waiting for it to stop the server and delete the
 * folder. A global pointer, set and cleared by the gtest environment, gives the tests their
 * access.
 */
#include "tests/support/pg_cluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <memory>
#include <pwd.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; forgetPgEnvironment() walks the array.
extern char** environ;

using namespace Qt::StringLiterals;

namespace lexora::testing {

namespace {

// Paths become bytes in the file-name encoding here, since the argument lists handed to execv are
// raw bytes.
std::string local(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

// The folder of initdb and pg_ctl: LEXORA_PG_BINDIR, else the newest
// /usr/lib/postgresql/N/bin (Debian keeps them off the PATH), else the PATH.
QString serverBinDir() {
    const QString given = qEnvironmentVariable("LEXORA_PG_BINDIR");
    // An explicit setting wins without a check that initdb is there; a wrong folder shows up
    // later, when initdb cannot be run.
    if (!given.isEmpty())
        return given;
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so 16 comes before 9, which a text sort would reverse. A name that is
    // not a whole number, such as "9.6", counts as 0 and goes last.
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    for (const QString& dir : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts))
        if (QFileInfo(dir + QStringLiteral("/initdb")).isExecutable())
            return dir;
    return {};
}

// Returns the first executable match in PATH order, or an empty text when there is none.
QString onPath(const char* program) {
    for (const QString& dir : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        const QString path = dir + u'/' + QString::fromLatin1(program);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// The developer's own PG* settings (PGHOST, PGPASSWORD, PGDATA, …) must
// reach neither the throwaway server's programs nor the tests' clients.
void forgetPgEnvironment() {
    // The names are collected first and unset afterwards, because unsetenv changes the very array
    // the loop walks. LEXORA_PG_BINDIR does not begin with "PG", so it survives for
    // serverBinDir().
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PG", 2) == 0)
            names.emplace_back(*e, std::strchr(*e, '=') ? std::strchr(*e, '=') - *e : 0);
    for (const std::string& name : names)
        ::unsetenv(name.c_str());
}

// argv for execv, pointing into `args`.
std::vector<char*> argvOf(std::vector<std::string>& args) {
    // The pointers refer to the strings' own buffers, so `args` must outlive the result and stay
    // unchanged until execv. The closing null pointer is how execv finds the end.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// libpq hands back a connection object even when connecting failed, and that one needs PQfinish
// too; owning it through this deleter covers the throwing path as well.
struct ConnFinish {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};

// Opens a new connection that closes when the returned pointer goes out of scope. The error text
// is copied into the exception before the failed connection is freed.
std::unique_ptr<PGconn, ConnFinish> superuserConnection(const PgCluster& cluster,
                                                        const QString& database) {
    const QByteArray conninfo =
        (cluster.connectionString(database) + QStringLiteral(" connect_timeout=10")).toUtf8();
    std::unique_ptr<PGconn, ConnFinish> conn(PQconnectdb(conninfo.constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect to the test cluster: " +
                                 std::string(PQerrorMessage(conn.get())));
    return conn;
}

struct ResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};

// Several statements in one `sql` travel as a single PQexec call: the server runs them as one
// transaction unless they contain transaction commands, and only the last result comes back. An
// empty statement has neither accepted status, so it throws.
std::unique_ptr<PGresult, ResultClear> run(PGconn* conn, const QString& sql) {
    std::unique_ptr<PGresult, ResultClear> result(PQexec(conn, sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(conn));
    return result;
}

} // namespace

PgCluster::~PgCluster() {
    remove();
}

bool PgCluster::start() {
    forgetPgEnvironment();
    bindir_ = serverBinDir();
    if (bindir_.isEmpty()) {
        error_ = QStringLiteral("PostgreSQL's server programs (initdb, pg_ctl) are not installed; "
                                "scripts/install-deps.sh installs them");
        return false;
    }
    asServerUser_ = ::geteuid() == 0;
    if (asServerUser_) {
        // getpwnam returns storage that a later call may overwrite, so only the two ids are kept.
        const passwd* user = ::getpwnam("postgres");
        if (!user) {
            error_ = QStringLiteral("Tests run as root start the server as the system user "
                                    "\"postgres\", and there is none (the postgresql package "
                                    "makes it)");
            return false;
        }
        serverUid_ = user->pw_uid;
        serverGid_ = user->pw_gid;
    }
    // /tmp whatever TMPDIR says: the socket's path must stay short (108
    // bytes) and the server user must be able to reach the folder.
    char pattern[] = "/tmp/lexora-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
        error_ = QStringLiteral("Cannot make a folder under /tmp: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    folder_ = QString::fromLocal8Bit(pattern);
    // The server user must own the folder: initdb creates the data folder inside it, and the
    // watchdog, running as the same user, later deletes it.
    if (asServerUser_ && ::chown(pattern, serverUid_, serverGid_) != 0) {
        error_ = QStringLiteral("Cannot hand %1 to the user postgres: %2")
                     .arg(folder_, QString::fromLocal8Bit(std::strerror(errno)));
        QDir(folder_).removeRecursively();
        folder_.clear();
        return false;
    }
    // Started before initdb, so a test program killed during the long setup still leaves no
    // folder. Up to here a failure removes the folder by hand; from here on remove() does it
    // through the watchdog.
    if (!startWatchdog()) {
        QDir(folder_).removeRecursively();
        folder_.clear();
        return false;
    }

    const QString data = folder_ + QStringLiteral("/data");
    std::string output;
    if (runServerProgram({local(bindir_ + QStringLiteral("/initdb")), "-D", local(data), "-U",
                          kSuperuser, "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync",
                          "--no-instructions"},
                         &output) != 0) {
        error_ = QStringLiteral("initdb failed: %1").arg(QString::fromLocal8Bit(output.c_str()));
        remove();
        return false;
    }
    // The settings are appended after initdb's defaults, and the server takes the last value given
    // for a name. An empty listen_addresses means no TCP at all, so the fixed port merely names
    // the socket file inside the folder and clusters in other folders do not collide. Turning
    // fsync off gives up crash durability, which data deleted at the end does not need.
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    // pg_hba.conf is read top down and the first matching line decides, so the password group must
    // stand above the line that trusts everyone. The flush calls matter because QFile buffers: a
    // write error may appear only there.
    QFile hba(data + QStringLiteral("/pg_hba.conf"));
    // Opened for writing, not replaced, so the files keep their owner.
    const bool configured = conf.open(QIODevice::Append) &&
                            conf.write(QStringLiteral("\nlisten_addresses = ''\n"
                                                      "unix_socket_directories = '%1'\n"
                                                      "unix_socket_permissions = 0777\n"
                                                      "port = %2\n"
                                                      "fsync = off\n"
                                                      "synchronous_commit = off\n"
                                                      "full_page_writes = off\n"
                                                      "autovacuum = off\n"
                                                      "max_connections = 40\n"
                                                      "shared_buffers = 16MB\n")
                                           .arg(folder_)
                                           .arg(kPort)
                                           .toUtf8()) > 0 &&
                            conf.flush() && hba.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                            hba.write(QStringLiteral("local all +%1 scram-sha-256\n"
                                                     "local all all trust\n")
                                          .arg(QString::fromLatin1(kPasswordGroup))
                                          .toUtf8()) > 0 &&
                            hba.flush();
    conf.close();
    hba.close();
    if (!configured) {
        error_ = QStringLiteral("Cannot write the test server's settings in %1").arg(data);
        remove();
        return false;
    }
    try {
        startServer();
        // Has to exist before createRole() can put a role with a password into it; NOLOGIN makes
        // it a pure group.
        exec(QStringLiteral("CREATE ROLE %1 NOLOGIN")
                 .arg(quoteIdentifier(QString::fromLatin1(kPasswordGroup))));
    } catch (const std::exception& e) {
        error_ = QString::fromLocal8Bit(e.what());
        remove();
        return false;
    }
    return true;
}

// The watchdog sits in a session of its own, so a signal sent to the test
// program's process group spares it, and waits for the end of a pipe only
// this process writes to: when the test program ends, however it ends, the
// read returns and the watchdog stops the server and removes the folder.
// remove() ends it the same way and waits for it, so there is one way out.
bool PgCluster::startWatchdog() {
    // O_CLOEXEC closes the write end in every program started later. If one of them, the server
    // above all, inherited it, the watchdog would never see the end of the pipe.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("Cannot make the watchdog's pipe: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The commands are joined with semicolons, so the folder is removed even when pg_ctl fails
    // because no server runs. The paths arrive as $1 and $2 instead of being spliced into the
    // script, so they need no quoting beyond that shown; "lexora-pg-watchdog" fills $0.
    const std::string script =
        "read _ignored; \"$1/pg_ctl\" -D \"$2/data\" -m immediate -w stop >/dev/null 2>&1; "
        "rm -rf \"$2\"";
    std::vector<std::string> args;
    const QString setpriv = onPath("setpriv");
    // setpriv changes the ids and then executes the shell in the same process, so the pid from
    // fork is the script's own and waiting for it waits for the cleanup.
    if (asServerUser_)
        args = {local(setpriv), "--reuid=" + std::to_string(serverUid_),
                "--regid=" + std::to_string(serverGid_), "--clear-groups", "--"};
    args.insert(args.end(),
                {"/bin/sh", "-c", script, "lexora-pg-watchdog", local(bindir_), local(folder_)});
    // Built before fork, so the child has only system calls left to make and allocates nothing.
    std::vector<char*> argv = argvOf(args);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::dup2(fds[0], 0);
        // The watchdog can outlive the test program, and an inherited output would keep a reader
        // of that output waiting.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    if (child < 0) {
        ::close(fds[1]);
        error_ = QStringLiteral("Cannot start the watchdog: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    watchdogPipe_ = fds[1];
    watchdog_ = child;
    return true;
}

// A second call finds no watchdog and an empty folder_ and does nothing, so the destructor may
// follow an explicit call.
void PgCluster::remove() {
    if (watchdog_ > 0) {
        ::close(watchdogPipe_);
        int status = 0;
        // Waits until the script has finished, so the folder check below sees its result; a signal
        // that interrupts the wait only repeats it.
        while (::waitpid(watchdog_, &status, 0) < 0 && errno == EINTR) {
        }
        watchdog_ = -1;
        watchdogPipe_ = -1;
    }
    // Only when the watchdog could not do its work (it never started).
    if (!folder_.isEmpty() && QFileInfo::exists(folder_)) {
        if (running_)
            runServerProgram({local(bindir_ + u"/pg_ctl"_s), "-D", local(folder_ + u"/data"_s),
                              "-m", "immediate", "-w", "stop"},
                             nullptr);
        QDir(folder_).removeRecursively();
    }
    folder_.clear();
    running_ = false;
}

// Returns the program's exit status, 128 plus the signal number when a signal ended it (137 for
// SIGKILL, 9), or -1 when the pipe or the fork failed. The child itself reports 126 when it cannot
// enter /tmp and 127 when execv fails.
int PgCluster::runServerProgram(const std::vector<std::string>& command,
                                std::string* output) const {
    std::vector<std::string> args;
    if (asServerUser_)
        args = {local(onPath("setpriv")), "--reuid=" + std::to_string(serverUid_),
                "--regid=" + std::to_string(serverGid_), "--clear-groups", "--"};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv = argvOf(args);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        // The server user's working folder must be one it may enter.
        if (::chdir("/tmp") != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n;
    // Reads to the end before waiting for the child, which could otherwise block on a full pipe.
    // The end comes only when the last holder of the write end closes it, which is why
    // startServer() sends the server's log to a file. Output is drained even when the caller
    // passes no string for it.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) != 0)
        if (n > 0 && output)
            output->append(buffer, size_t(n));
        else if (n < 0 && errno != EINTR)
            break;
    ::close(fds[0]);
    int status = 0;
    if (child < 0)
        return -1;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The folder and the watchdog stay, so startServer() can bring the same data back. When pg_ctl
// fails, the exception leaves running_ true.
void PgCluster::stopServer() {
    std::string output;
    if (runServerProgram({local(bindir_ + QStringLiteral("/pg_ctl")), "-D",
                          local(folder_ + QStringLiteral("/data")), "-m", "fast", "-w", "stop"},
                         &output) != 0)
        throw std::runtime_error("pg_ctl stop failed: " + output);
    running_ = false;
}

void PgCluster::startServer() {
    std::string output;
    // The log goes to a file: a server holding the test program's output
    // open would keep CTest waiting.
    if (runServerProgram({local(bindir_ + QStringLiteral("/pg_ctl")), "-D",
                          local(folder_ + QStringLiteral("/data")), "-l",
                          local(folder_ + QStringLiteral("/server.log")), "-t", "60", "-w",
                          "start"},
                         &output) != 0) {
        // pg_ctl's own output seldom tells why a server refused to start, so the server's log is
        // added to the exception.
        QFile log(folder_ + QStringLiteral("/server.log"));
        const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        throw std::runtime_error("pg_ctl start failed: " + output + logged.toStdString());
    }
    running_ = true;
}

// Database and user go in unquoted, so they must be plain names without spaces, quotes or
// backslashes. The password is quoted, with backslashes doubled before quotes are escaped: a'b\c
// becomes 'a\'b\\c'. In the other order the backslash added for the quote would be doubled too.
QString PgCluster::connectionString(const QString& database, const QString& user,
                                    const QString& password) const {
    QString text = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                       .arg(folder_)
                       .arg(kPort)
                       .arg(database, user);
    if (!password.isEmpty())
        text += QStringLiteral(" password='%1'")
                    .arg(QString(password)
                             .replace(u'\\', QStringLiteral("\\\\"))
                             .replace(u'\'', QStringLiteral("\\'")));
    return text;
}

// A socket folder contains slashes, which cannot stand in the host position, so that stays empty
// and the folder follows as a parameter: /tmp/x becomes host=%2Ftmp%2Fx.
QString PgCluster::uri(const QString& database, const QString& user,
                       const QString& password) const {
    const auto encoded = [](const QString& part) {
        return QString::fromLatin1(QUrl::toPercentEncoding(part));
    };
    QString userInfo = encoded(user);
    if (!password.isEmpty())
        userInfo += u':' + encoded(password);
    // Joined, not arg()'d: the encoded parts hold "%2F" and the like.
    return u"postgresql://"_s + userInfo + u"@/"_s + encoded(database) + u"?host="_s +
           encoded(folder_) + u"&port="_s + QString::number(kPort);
}

// Each call has its own connection, so SET values and temporary tables do not last until the next
// call.
void PgCluster::exec(const QString& sql, const QString& database) const {
    const auto conn = superuserConnection(*this, database);
    run(conn.get(), sql);
}

QString PgCluster::queryText(const QString& sql, const QString& database) const {
    const auto conn = superuserConnection(*this, database);
    const auto result = run(conn.get(), sql);
    // No row and an SQL NULL both give a null QString.
    if (PQntuples(result.get()) < 1 || PQgetisnull(result.get(), 0, 0))
        return {};
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

// Sent as the only statement, because PostgreSQL refuses CREATE DATABASE inside a transaction
// block.
void PgCluster::createDatabase(const QString& name) const {
    exec(QStringLiteral("CREATE DATABASE %1").arg(quoteIdentifier(name)));
}

// Membership in the password group is what makes the server ask for the password; a role without
// one falls through to the "trust" line.
void PgCluster::createRole(const QString& name, const QString& password) const {
    if (password.isEmpty()) {
        exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(quoteIdentifier(name)));
        return;
    }
    exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3")
             .arg(quoteIdentifier(name), quoteLiteral(password),
                  quoteIdentifier(QString::fromLatin1(kPasswordGroup))));
}

void PgCluster::createReadOnlyRole(const QString& name, const QString& database,
                                   const QString& password) const {
    // Roles belong to the whole cluster but these grants to one database, so the role is made
    // through the default connection and the grants run in `database`, which must already exist.
    createRole(name, password);
    const QString role = quoteIdentifier(name);
    exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1;"
                        "GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1;"
                        "ALTER DEFAULT PRIVILEGES FOR ROLE %2 IN SCHEMA public "
                        "GRANT SELECT ON TABLES TO %1;")
             .arg(role, quoteIdentifier(QString::fromLatin1(kSuperuser))),
         database);
}

// Doubling the inner quotes keeps the name one identifier: a"b becomes "a""b". Quoting also
// preserves upper case, which PostgreSQL would otherwise fold to lower.
QString PgCluster::quoteIdentifier(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Turns it's into 'it''s'. Backslashes stay as they are, which matches the server's default
// standard_conforming_strings.
QString PgCluster::quoteLiteral(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

namespace {
// Owned by PgClusterEnvironment and null outside its SetUp and TearDown.
PgCluster* theCluster = nullptr;
}

void PgClusterEnvironment::SetUp() {
    // Stored before start() is tried, so TearDown() frees the object after a failed start as well.
    theCluster = new PgCluster;
    ASSERT_TRUE(theCluster->start()) << theCluster->error().toStdString();
}

void PgClusterEnvironment::TearDown() {
    delete theCluster;
    theCluster = nullptr;
}

// Throws when no environment has set the pointer, so a missing registration shows as a clear
// message instead of a null dereference.
PgCluster& pgCluster() {
    if (!theCluster)
        throw std::logic_error("the test program registers no PgClusterEnvironment");
    return *theCluster;
}

} // namespace lexora::testing
