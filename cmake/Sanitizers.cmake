# Sanitized builds, each in a build folder of its own:
#   LEXORA_SANITIZE  every target with ASan and UBSan (scripts/test-sanitized.sh)
#   LEXORA_FUZZ      the libFuzzer targets of fuzz/, clang only (scripts/fuzz.sh)
option(LEXORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LEXORA_FUZZ "Build the libFuzzer targets (clang; implies LEXORA_SANITIZE)" OFF)

if(LEXORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LEXORA_FUZZ needs clang: configure with CXX=clang++")
  endif()
  # Coverage for the fuzzer's guidance in everything the targets link.
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(LEXORA_SANITIZE ON)
endif()

if(LEXORA_SANITIZE)
  # Undefined behaviour stops the program like a memory error does, so a
  # test or a fuzzer cannot pass over it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
