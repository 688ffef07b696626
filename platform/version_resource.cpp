// Linked into the lexora executable only: its version resource.
#include "platform/version_resource.h"

#ifndef LEXORA_FILE_VERSION
#error "the build passes the program's version as LEXORA_FILE_VERSION"
#endif

LEXORA_VERSION_RESOURCE(LEXORA_VERSION_ENTRY("StringFileInfo\\040904E4\\FileVersion",
                                             LEXORA_FILE_VERSION))
