#!/usr/bin/env bash
# Counts the instructions kelvo-batch executes from its start to its end
# (callgrind), for `--version` and for a text run of one data file: the cost a
# script pays per call. A count does not depend on how busy the machine is.
# Usage: scripts/batch-instructions.sh [PATH/TO/kelvo-batch]   (needs valgrind)
set -euo pipefail
# A program named on the command line is taken from where the script was called.
program=$(realpath -m "${1:-$(dirname "$0")/../build-release/batch/kelvo-batch}")
data=$(realpath "$(dirname "$0")/../tests/batch/example.dat")
[ -x "$program" ] || { echo "no program at $program: build first (cmake --build build)" >&2; exit 2; }
command -v valgrind > /dev/null || { echo "valgrind is missing (apt-get install valgrind)" >&2; exit 2; }

export LC_ALL=C
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
count() {
    valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.out" "$program" "$@" > "$dir/out" 2> "$dir/err" ||
        { cat "$dir/err" >&2; exit 1; }
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$dir/err"
}
printf '  %-32s %12s instructions\n' "kelvo-batch --version" "$(count --version)"
printf '  %-32s %12s instructions\n' "kelvo-batch example.dat (text)" "$(count "$data")"
