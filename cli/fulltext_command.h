#pragma once

#include "cli/cli.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lexora::cli {

// grep DICT TEXT: the entries whose translation or definition contains TEXT,
// in list order, printed as list prints them; 1 when there is none. The
// full-text index is built first when it is missing or stale, with a
// progress bar; `database` gives the file, converted when need be.
int grepCommand(const QStringList& args, const std::function<QString()>& database, bool loose,
                const Output& io);

} // namespace lexora::cli
