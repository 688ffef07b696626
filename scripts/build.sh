#!/usr/bin/env bash
# Configures and builds Lexora into ./build (Release with debug info).
# Arguments go to CMake's configure step (-DLEXORA_BENCH=ON, ...); a value
# given once stays in build/CMakeCache.txt. LEXORA_TARGETS, when set, names
# the only targets to build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# shellcheck disable=SC2086 # the targets are a blank-separated list
cmake --build build -j"$(nproc)" ${LEXORA_TARGETS:+--target $LEXORA_TARGETS}
