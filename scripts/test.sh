#!/usr/bin/env bash
# Builds everything (programs, tests and benchmarks, warnings as errors) and
# runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DLEXORA_TESTS=ON -DLEXORA_BENCH=ON -DLEXORA_WERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
