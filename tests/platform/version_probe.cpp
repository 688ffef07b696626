// A program that does nothing; the tests read the version resource of its file.
#ifdef PROBE_WITHOUT_FILE_VERSION
#include "platform/version_resource.h"
// A string table that has entries, just not the one the caption reads.
LEXORA_VERSION_RESOURCE(LEXORA_VERSION_ENTRY("StringFileInfo\\040904E4\\ProductName", "Lexora")
                            LEXORA_VERSION_ENTRY("StringFileInfo\\040904E4\\ProductVersion", "2.1"))
#endif

int main() {
    return 0;
}
