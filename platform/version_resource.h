#pragma once

// Declares a version resource inside the executable that includes this.
// Entries are written as LEXORA_VERSION_ENTRY("path", "value") one after the
// other; the table ends with the implicit terminator of the literal.
//
//   LEXORA_VERSION_RESOURCE(LEXORA_VERSION_ENTRY("StringFileInfo\\040904E4\\FileVersion",
//   "2.1.1.0"))

#define LEXORA_VERSION_MAGIC "LXVERS1"
#define LEXORA_VERSION_ENTRY(path, value) path "\0" value "\0"
#define LEXORA_VERSION_RESOURCE(entries)                                                           \
    [[gnu::used, gnu::section(".lexora_version")]] extern const char lexoraVersionResource[] =     \
        LEXORA_VERSION_MAGIC "\0" entries;
