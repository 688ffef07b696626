#pragma once

// What lexora-cli says when its output fails or reading a dictionary fails
// after part of a look-up's entries went out: both of its programs (the quick
// path without Qt and lexora-cli-full) say it in these words, since either
// may be the one that answers.

#include <string>

namespace lexora::cli {

// `why` is the engine's failure as the full program names it.
inline std::string partialReadFailure(const std::string& path, const std::string& why) {
    return "reading " + path + " failed after part of the entries were written: " + why;
}

// `why` is the system's error in words (plain::systemErrorText).
inline std::string outputFailure(const std::string& why) {
    return "cannot write to standard output: " + why;
}

} // namespace lexora::cli
