#pragma once

#include "cli/cli.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lexora::cli {

// import-stardict [--replace] [--sync] [--merge] [--force] DICT FILE.ifo: the
// entries of a StarDict dictionary added as import adds a text file's, all or
// nothing; a summary on stderr names what was added and what was left out.
// `database` gives the file, converted when need be.
int importStarDictCommand(const QStringList& args, const std::function<QString()>& database,
                          const Output& io);

// export-stardict DICT DIR: DIR/DICT.ifo, .idx and .dict.dz.
int exportStarDictCommand(const QStringList& args, const std::function<QString()>& database,
                          const Output& io);

} // namespace lexora::cli
