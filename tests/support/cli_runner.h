#pragma once

#include "cli/cli.h"
#include "dictionary/store/utf8.h"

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

} // namespace lexora::testing
