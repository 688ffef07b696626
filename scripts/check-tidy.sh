#!/usr/bin/env bash
# Runs the checks of .clang-tidy (clang-tidy 14, from install-deps.sh) over
# every source of ours, its headers included, one file per core. Fails when
# any check finds something.
#
# The programs, tests and benchmarks use the compile commands of ./build, the
# fuzzers those of ./build-fuzz (scripts/fuzz.sh's clang folder); configuring
# is enough, nothing is built.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DLEXORA_TESTS=ON -DLEXORA_BENCH=ON >/dev/null
test -f build-fuzz/compile_commands.json ||
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLEXORA_FUZZ=ON -DLEXORA_BENCH=OFF >/dev/null
status=0
run-clang-tidy -p build -j"$(nproc)" -quiet \
  "^$PWD/(app|bench|cli|dictionary|platform|tests)/.*\.cpp$" || status=1
run-clang-tidy -p build-fuzz -j"$(nproc)" -quiet "^$PWD/fuzz/.*\.cpp$" || status=1
exit $status
