#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lexora::cli {

// Where the command writes; tests give their own buffers.
struct Output {
    std::function<void(const QByteArray&)> out;
    std::function<void(const QByteArray&)> err;
    // Long imports draw a progress bar on err only when it is a terminal.
    bool errIsTerminal = false;
};

// Runs lexora-cli with its arguments (without the program name) and returns
// the exit status: 0 done, 1 a search found nothing, 2 a usage or data error.
int run(const QStringList& args, const Output& io);

} // namespace lexora::cli
