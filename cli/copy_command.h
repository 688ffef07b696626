#pragma once

#include "cli/cli.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lexora::cli {

// init: a new, empty dictionary at `where`, a file or an empty database on a
// server. Returns the exit status; raises lexora::Error.
int initCommand(const QString& where, const Output& io);

// copy SRC DST: the four dictionaries, every row with its id, from SRC into
// a new file or an empty server database DST, all or nothing. `prepareSource`
// turns a source file into one Lexora reads (an Access file is converted).
int copyCommand(const QString& source, const QString& destination,
                const std::function<QString(const QString&)>& prepareSource, const Output& io);

} // namespace lexora::cli
