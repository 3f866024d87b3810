#!/usr/bin/env bash
# Times one run of kelvo-batch on many generated data files (10,000 unless
# COUNT says otherwise), once per output format. The files vary the numbers
# of teeth (every tenth wheel internal), the rack shift, the module, the helix
# angle and the backlash, so that no two are alike. Usage: scripts/bench-batch.sh [PATH/TO/kelvo-batch]
set -euo pipefail
# A program named on the command line is taken from where the script was called.
program=$(realpath -m "${1:-$(dirname "$0")/../build/batch/kelvo-batch}")
count=${COUNT:-10000}
[ -x "$program" ] || { echo "no program at $program: build first (cmake --build build)" >&2; exit 2; }

export LC_ALL=C
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
awk -v dir="$dir" -v n="$count" '
function field(v) { return sprintf("%10.4f", v) }
BEGIN {
    unset = 9999.999
    for (i = 0; i < n; i++) {
        z1 = 17 + i % 23; z2 = 31 + i % 71; if (i % 10 == 9) z2 = -(z1 + 40 + i % 30)
        x1 = (i % 7) * 0.05; x2 = -(i % 5) * 0.04
        beta = (i % 31); backlash = 0.05 + (i % 97) * 0.001; mn = 2 + (i % 3) * 0.5
        f = sprintf("%s/pair%05d.dat", dir, i)
        printf("%s %s %s\r\n", field(mn), field(20), field(beta)) > f
        printf("%s %s %s %s\r\n", field(0.38), field(0.38), field(0), field(0)) > f
        printf("%s %s %s\r\n", field(z1), field(x1), field(20 + i % 11)) > f
        printf("%s %s %s %s\r\n", field(unset), field(mn), field(unset), field(1.25 * mn)) > f
        printf("%s %s %s\r\n", field(z2), field(x2), field(18 + i % 13)) > f
        printf("%s %s %s %s\r\n", field(unset), field(mn), field(unset), field(1.25 * mn)) > f
        printf("%s %s %s\r\n", field(unset), field(backlash), field(unset)) > f
        close(f)
    }
}'
cd "$dir"
files=(pair*.dat)
echo "kelvo-batch on ${#files[@]} files, $(cat "${files[@]}" | wc -c) bytes"
TIMEFORMAT='%R'
for format in text csv json; do
    set +e
    seconds=$( { time "$program" --format "$format" --cutter 25 0 "${files[@]}" > out.$format 2> err.$format; } 2>&1 )
    status=$?
    set -e
    printf '  %-5s %6s s  exit %d  %s bytes out, %d files not computed\n' "$format" "$seconds" "$status" \
        "$(wc -c < out.$format)" "$(grep -c '^kelvo-batch: .*: [A-Z]' err.$format || true)"
done
