#pragma once

// A throwaway PostgreSQL server for the tests: initdb into a fresh folder
// under /tmp, reachable only through a Unix socket in that folder, started
// with pg_ctl, stopped and removed at the end. One per test program: the
// program's main registers PgClusterEnvironment, and the tests reach the
// running server through pgCluster().
//
// Root cannot run a server (initdb refuses it), so a run as root hands the
// folder to the system user "postgres" and starts the server programs as
// that user; any other user runs them as itself. A watchdog process started
// with the server stops it and removes the folder when the test program
// ends in whatever way, a crash or a kill included, so nothing stays behind.
//
// Authentication is "trust" on the socket, except for members of the role
// kPasswordGroup (createRole with a password), who must give their
// password (SCRAM).

#include <gtest/gtest.h>

#include <QString>
#include <sys/types.h>

namespace lexora::testing {

class PgCluster {
public:
    static constexpr char kSuperuser[] = "lexora_admin";
    static constexpr char kPasswordGroup[] = "lexora_password_login";
    static constexpr int kPort = 5432;

    PgCluster() = default;
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Creates the cluster and starts its server; false, with error(), when
    // it could not, leaving nothing behind.
    bool start();
    const QString& error() const { return error_; }
    // Stops the server and removes the folder. The destructor does it too.
    void remove();

    // For fault tests: stops the server the way an administrator's fast
    // shutdown does (clients' connections end) and starts it again. Throw
    // std::runtime_error with pg_ctl's output when that fails.
    void stopServer();
    void startServer();
    bool running() const { return running_; }

    // The folder that holds the socket (the "host" of a connection string).
    const QString& socketDir() const { return folder_; }
    // "host=… port=… dbname=… user=…" (and password=… when given).
    QString connectionString(const QString& database, const QString& user = kSuperuser,
                             const QString& password = {}) const;
    // The same as a postgresql:// URI, the socket folder as its host.
    QString uri(const QString& database, const QString& user = kSuperuser,
                const QString& password = {}) const;

    // Runs SQL (one or more statements) as the superuser in `database`.
    // Throws std::runtime_error with the server's message.
    void exec(const QString& sql, const QString& database = QStringLiteral("postgres")) const;
    // The first column of the first row, as text.
    QString queryText(const QString& sql,
                      const QString& database = QStringLiteral("postgres")) const;

    void createDatabase(const QString& name) const;
    // A role that may log in; with a password it must give it.
    void createRole(const QString& name, const QString& password = {}) const;
    // A role that may read every table of `database`, those made later by
    // the superuser included, and write none.
    void createReadOnlyRole(const QString& name, const QString& database,
                            const QString& password = {}) const;

    static QString quoteIdentifier(const QString& name);
    static QString quoteLiteral(const QString& text);

private:
    // Runs one of the server's programs (as "postgres" when root); returns
    // its exit status, its output in `output`.
    int runServerProgram(const std::vector<std::string>& args, std::string* output) const;
    bool startWatchdog();

    QString folder_;
    QString bindir_;
    bool asServerUser_ = false;
    uid_t serverUid_ = 0;
    gid_t serverGid_ = 0;
    bool running_ = false;
    int watchdogPipe_ = -1;
    pid_t watchdog_ = -1;
    QString error_;
};

// Starts the program's cluster before its first test and removes it after
// its last. A cluster that cannot start fails the run with the reason.
class PgClusterEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

// The running cluster of this test program.
PgCluster& pgCluster();

} // namespace lexora::testing
