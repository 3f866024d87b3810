#!/usr/bin/env bash
# Sets up, builds and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BENCH=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target kelvo -j"$(nproc)"
exec ./build/shell/kelvo
