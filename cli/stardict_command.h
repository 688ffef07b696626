#pragma once

#include "cli/cli.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lexora::cli {

// export-stardict DICT DIR: DIR/DICT.ifo, .idx and .dict.dz. (import-stardict
// is import's with the StarDict reader.) `database` gives the file, converted
// when need be.
int exportStarDictCommand(const QStringList& args, const std::function<QString()>& database,
                          const Output& io);

} // namespace lexora::cli
