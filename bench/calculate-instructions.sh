#!/usr/bin/env bash
# Instructions of one calculation, counted by callgrind (exact, whatever else
# the machine does): Calculate as a whole with its result copy, and the
# model's steps alone (transverse values, both geometries, the arrangement,
# both tooth roots), on the helical and on the internal example.
#
#   bench/calculate-instructions.sh [BUILD-DIR]     (default: build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
program="$build/bench/calculate_count"
[ -x "$program" ] || { echo "no $program: build the target calculate_count first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }

steps=(--toggle-collect='TBasicRack::CalculateTransverseValues()'
       --toggle-collect='TGear::CalculateGeometry()'
       --toggle-collect='TGearPair::CalculateArrangement()'
       --toggle-collect='TGear::CalculateToothRootFactors()')
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() { # example runs collect...
  local example=$1 runs=$2; shift 2
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$@" "$program" "$example" "$runs" >/dev/null 2>"$out/log"
  grep -o 'Collected : [0-9]*' "$out/log" | grep -o '[0-9]*'
}
printf '%-10s %12s %12s\n' example Calculate steps
for example in helical internal; do
  # The difference of two run counts leaves out start-up and the first call.
  whole=$(( ($(count $example 1100 --toggle-collect='Calculate(TInputSet const&)') -
             $(count $example 100 --toggle-collect='Calculate(TInputSet const&)')) / 1000 ))
  model=$(( ($(count $example 1100 "${steps[@]}") - $(count $example 100 "${steps[@]}")) / 1000 ))
  printf '%-10s %12d %12d\n' "$example" "$whole" "$model"
done
