#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then runs each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset asan -j "$jobs" --timeout 300

# (ls of several globs fails when any one matches nothing, so look with find.)
fuzz_sources=$(find engine game server tests/fuzz -name '*_fuzz.cpp' 2>/dev/null | head -n 1 || true)
if [ "${LANTERN_SKIP_FUZZ:-0}" != "1" ] && [ -n "$fuzz_sources" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  bash scripts/fuzz.sh 10
fi
echo "all tests passed"
