#pragma once

#include <QString>
#include <QStringList>

namespace lexora::testing {

// Writes FOLDER/wal/data/Lexora.mdb, left in WAL mode as every database the
// program has written is, and FOLDER/journal/data/Lexora.mdb in rollback-
// journal mode as the sample is shipped. Each holds kReadOnlyHeadwords in
// ar2fa, saved through lexora-cli.
void writeReadOnlyFixtures(const QString& folder);

// ar2fa's headwords in the fixtures, in list order.
QStringList readOnlyHeadwords();

// The names in a folder, hidden ones included, sorted.
QStringList filesIn(const QString& folder);

} // namespace lexora::testing
