#pragma once

#include "cli/cli.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace lexora::cli {

// lookup DICT WORD [--why]: the entries a reader wants for a word as met in
// text, best first, at most 10, printed as list prints them; with --why a
// third column says how each was reached and by which form or root. 1 when
// nothing is found. `database` gives the file, converted when need be.
int lookupCommand(const QStringList& args, const std::function<QString()>& database,
                  const Output& io);

} // namespace lexora::cli
