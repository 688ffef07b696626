#!/usr/bin/env bash
# Runs the checks of .clang-tidy (clang-tidy 14, from install-deps.sh) over
# every source of ours, using the compile commands of ./build (configure
# first: scripts/build.sh). Fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."
test -f build/compile_commands.json || cmake -S . -B build >/dev/null
run-clang-tidy -p build -j"$(nproc)" -quiet \
  "^$PWD/(app|cli|data|dictionary|platform|tests|bench)/.*\.cpp$"
