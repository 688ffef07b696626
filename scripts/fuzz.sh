#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into ./build-fuzz and runs
# each for a fixed time, starting from its seed corpus in fuzz/corpus/NAME.
#
#   bash scripts/fuzz.sh                 # every target for 25 s, as CI runs them
#   bash scripts/fuzz.sh 3600 like tsv   # the named targets for an hour each
#
# New inputs go to build-fuzz/fuzz/work/NAME, never into the seed corpus; a
# crash leaves its input in build-fuzz/fuzz/crashes/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fold splitter settings tsv escape like stardict)
fi
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEXORA_FUZZ=ON -DLEXORA_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzzers -j"$(nproc)"
# A small quarantine keeps a long run's memory flat; the 2 GiB limit is then
# only ever reached by a real runaway.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/fuzz/crashes
for t in "${targets[@]}"; do
  work="build-fuzz/fuzz/work/$t"
  mkdir -p "$work"
  log="build-fuzz/fuzz/$t.log"
  status=0
  build-fuzz/fuzz/"fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/fuzz/crashes/"$t"- -print_final_stats=1 \
    "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz_$t: ${seconds} s, ${runs:-?} inputs, exit status $status"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz_$t found a failure; its input is in build-fuzz/fuzz/crashes/" >&2
    exit 1
  fi
done
