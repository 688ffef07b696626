#pragma once

#include "cli/cli.h"
#include "dictionary/store/utf8.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace lexora::testing {

// What one lexora-cli command printed and returned, run in-process.
struct CliResult {
    int status;
    QString out;
    QString err;
};

// `terminal` pretends standard error is a terminal (progress bars).
inline CliResult runCli(const QStringList& args, bool terminal = false) {
    QByteArray out, err;
    const cli::Output io{[&](const QByteArray& b) { out += b; },
                         [&](const QByteArray& b) { err += b; }, terminal};
    const int status = cli::run(args, io);
    return {status, decodeUtf8(out), decodeUtf8(err)};
}

// The same on the database at `db`.
inline CliResult runCliOn(const QString& db, const QStringList& args) {
    return runCli(QStringList{QStringLiteral("--db"), db} + args);
}

// What a program run as a child process printed and returned; -1 when it
// did not end by itself.
struct ProcessOutcome {
    int status = -1;
    QByteArray out;
    QString err;
};

inline ProcessOutcome runProcess(const QString& program, const QStringList& args,
                                 const QString& stdoutFile = {}) {
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    const bool ended = p.waitForFinished(30000);
    return {ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace lexora::testing
