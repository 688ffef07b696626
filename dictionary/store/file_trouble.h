#pragma once

// The file checks of store/plain/file_checks.h for the core: the same rules
// and wordings, the texts looked up in the installed catalogue and given as
// Qt's.

#include "dictionary/store/plain/file_checks.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct sqlite3;

namespace lexora {

using FileTrouble = plain::FileTrouble;

inline FileTrouble classifyFileTrouble(int extendedCode, int systemError) {
    return plain::classifyFileTrouble(extendedCode, systemError);
}
inline FileTrouble classifyFileTrouble(int extendedCode, int systemError, sqlite3* db) {
    return plain::classifyFileTrouble(extendedCode, systemError, db);
}

bool fileAndFolderWritable(const QString& path);

// One sentence naming the trouble with `path`, with the engine's words in
// brackets for whoever has to dig deeper.
QString describeFileTrouble(FileTrouble trouble, const QString& path, const QString& engineText);

// A plain wording in the interface language (lexora::tr), for plain::Translate.
std::string translated(const char* english);

} // namespace lexora
