#pragma once

#include "cli/cli.h"

namespace lexora::cli {

// lexora-cli's real standard output and error. Every write to standard
// output is checked, and so is the final flush and close: output that did
// not reach its file (a full disk, /dev/full, a closed pipe reader, an I/O
// error) must not end with status 0 as if it had.
Output standardOutput();

// Flushes and closes standard output after run() returned `status`; a
// failure there is reported on standard error and turns the status into 2.
int finishStandardOutput(int status);

} // namespace lexora::cli
