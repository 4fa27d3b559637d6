#!/usr/bin/env bash
# Runs every built fuzz target for a number of seconds each (default 20) on its
# seed corpus; fails on the first crash.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
export ASAN_OPTIONS=detect_leaks=1
for bin in build/fuzz/bin/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/$name
  echo "fuzz: $name for ${secs}s"
  if [ -d "$seeds" ]; then
    "$bin" -max_total_time="$secs" -max_len=65536 "$corpus" "$seeds" 2>build/fuzz/$name.log || { tail -50 build/fuzz/$name.log; exit 1; }
  else
    "$bin" -max_total_time="$secs" -max_len=65536 "$corpus" 2>build/fuzz/$name.log || { tail -50 build/fuzz/$name.log; exit 1; }
  fi
done
