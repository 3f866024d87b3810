#!/usr/bin/env bash
# Sets up, builds everything and runs every test headless: once as a normal
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer (the
# presets dev and asan of CMakePresets.json; neither builds the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

for preset in dev asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
