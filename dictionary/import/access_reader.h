#pragma once

#include "dictionary/import/access_file.h"
#include "dictionary/lexora_error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lexora::import {

// Access files are read through libmdb, which trusts the file: a damaged
// one can make it allocate gigabytes, loop for minutes, overrun its buffers
// or print to the terminal. So the reading runs in a child process, the
// same program started with an internal first argument, under an address
// space and a processor time limit; its output is captured, and what it
// sends back is rows. Whatever happens to the child, this process sees an
// Error and nothing else.

// The file could not be read: it is damaged, not what it claims to be, or
// reading it crossed a limit.
class AccessReadError : public Error {
public:
    using Error::Error;
};

// The user stopped the work; nothing was changed.
class CancelledError : public Error {
public:
    using Error::Error;
};

// One table to read and the columns wanted from it, in order.
struct AccessTableRequest {
    QString table;
    QStringList columns;
};

struct AccessReadLimits {
    // The child's address space. Builds with AddressSanitizer reserve
    // terabytes of address space for their shadow memory, so there the cap is
    // handed to the sanitizer's own allocator and resident-size limits
    // instead.
    qint64 addressSpaceBytes = qint64(1) << 30;
    // Processor seconds, and the wall-clock time after which a child that is
    // waiting rather than computing is ended too. Zero: derived from the
    // file's size by limitsFor().
    int cpuSeconds = 0;
    int wallSeconds = 0;
};

// The limits for a file of this size: three seconds of processor time for
// any file plus one for each MiB, three times that in sanitizer builds, and
// four seconds more of wall-clock time. The 3 MiB corpus file converts in a
// quarter of a second; the margin is for loaded machines, and it keeps a
// damaged file of a few MiB to about ten seconds.
AccessReadLimits limitsFor(qint64 fileBytes);

struct AccessReadCallbacks {
    // The row counts the file records for the requested tables, in order,
    // before any row arrives.
    std::function<void(const std::vector<qint64>&)> onRecordedCounts;
    // One row of table `table` (an index into the requests); may throw to
    // stop the read, which ends the child.
    std::function<void(int table, const std::vector<QString>&)> onRow;
    // The end of a table, with the number of rows read.
    std::function<void(int table, qint64 rows)> onTableEnd;
    // Called several times a second while waiting for the child; returning
    // false ends the child and the read throws a cancellation Error.
    std::function<bool()> keepGoing;
};

// Reads the tables in a child process and hands back what AccessFile would.
// `allTablesRequired`: a missing table fails the read up front with "it has
// no table A, B" rather than when its turn comes. Throws Error on any
// failure: the file cannot be read, the child crossed a limit or died, or
// the read was cancelled (the message then contains "cancelled").
void readAccessInChild(const QString& path, int jet3CodePage,
                       const std::vector<AccessTableRequest>& tables, bool allTablesRequired,
                       const AccessReadCallbacks& callbacks, AccessReadReport* report,
                       AccessReadLimits limits = {});

// The internal first argument that makes a program the reader. Every
// program that reads Access files (lexora, lexora-cli, the tests that
// convert) starts with:
//   if (lexora::import::isAccessReaderCall(argc, argv))
//       return lexora::import::runAccessReader(argc, argv);
// before it makes any application object.
bool isAccessReaderCall(int argc, char** argv);
int runAccessReader(int argc, char** argv);

// The program the child runs: this process's own file, unless a test named
// another.
void setAccessReaderProgram(const QString& program);

} // namespace lexora::import
