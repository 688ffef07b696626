#pragma once

#include <QString>

namespace lexora {

// The folder of the running program file, ending with "/".
QString programFolder();

// A path under a folder, found whatever the letter case of each of its parts:
// the dictionary's files were named on a file system that ignores case.
// A backslash counts as a separator. When a part does not exist, the rest is
// returned as spelled, so a new file is created under that name.
QString resolveIgnoringCase(const QString& folder, const QString& relative);

// data/Lexora.mdb under the program folder.
QString defaultDatabasePath();

} // namespace lexora
