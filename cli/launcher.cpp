// lexora-cli: answers search, filter and list on its own (see
// quick_lookup.h) and hands every other call to lexora-cli-full, which stands
// in the same folder.
#include "cli/quick_lookup.h"
#include "dictionary/store/plain/default_place.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (const std::optional<int> status = lexora::cli::quickLookup(argc, argv))
        return *status;
    const std::string full = lexora::plain::programFolderOfThisProcess() + "lexora-cli-full";
    ::execv(full.c_str(), argv);
    std::fprintf(stderr, "lexora-cli: cannot start %s: %s; nothing was done.\n", full.c_str(),
                 std::strerror(errno));
    return 2;
}
