#pragma once

// lexora-cli's quick path: search, filter and list answered without Qt.
//
// A look-up by prefix reads one row through the zvag index, which takes the
// engine well under a millisecond; loading Qt's libraries alone takes longer
// than the sqlite3 shell's whole look-up, and a good part of a filter's. So
// lexora-cli is a small program that answers these three itself when
// everything is plainly in order, and otherwise hands the call, arguments
// untouched, to lexora-cli-full beside it, which does every command (these
// three included) and says what is wrong.
//
// Nothing here reports an error or writes a byte unless it answers: any doubt
// (another command or option, a file that is not a writable WAL database of
// the current key folding, a table not as the program keeps it, output that
// cannot be written at all) leaves the call to the full program, whose answer
// is then the only one. Everything but the arguments and the output is the
// full program's own code: the reads, the file and table checks, the
// database's default place and the wordings (dictionary/store/plain/), the
// text rules (dictionary/plain_text.h, plain_like.h). So the output is the
// same byte for byte.

#include <optional>
#include <string>

namespace lexora::cli {

// The exit status when the look-up was answered here, its lines written to
// standard output; nothing when the full program must take the call.
std::optional<int> quickLookup(int argc, char** argv);

} // namespace lexora::cli
