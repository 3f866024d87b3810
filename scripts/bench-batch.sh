#!/usr/bin/env bash
# Times one run of kelvo-batch on many generated data files (10,000 unless
# COUNT says otherwise), once per output format. The files vary the numbers
# of teeth (every tenth wheel internal), the rack shift, the module, the helix
# angle and the backlash, so that no two are alike. Beside each format it times
# the read floor, bench/readfloor, which opens, reads and closes the same files
# as kelvo-batch does and computes nothing; the runs are interleaved (floor,
# text, csv, json, ROUNDS times, 7 unless ROUNDS says otherwise) so that a
# busy moment of the machine falls on all of them, and the ratios are taken
# within each round, of the wall time and of the processor time (user and
# system) as well, which a loaded machine disturbs less; the load average is
# printed with them. Usage: scripts/bench-batch.sh [PATH/TO/kelvo-batch [PATH/TO/readfloor]]
set -euo pipefail
# A program named on the command line is taken from where the script was called.
program=$(realpath -m "${1:-$(dirname "$0")/../build-release/batch/kelvo-batch}")
floor=$(realpath -m "${2:-$(dirname "$program")/../bench/readfloor}")
count=${COUNT:-10000}
rounds=${ROUNDS:-7}
[ -x "$program" ] || { echo "no program at $program: build first (cmake --build build)" >&2; exit 2; }
[ -x "$floor" ] || { echo "no read floor at $floor: build it (cmake --build build --target readfloor)" >&2; exit 2; }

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
# children_cpu: the processor time (user and system) of the shell's finished
# children, in seconds. Taken in this shell (not in $(...)): a subshell starts
# its own count at zero.
children_cpu_now() {
    times > "$dir/times"
    children_cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; ++i) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%.3f", t }' "$dir/times")
}
# Wall time of one run in seconds, from bash's microsecond clock, and its
# processor time, which a busy machine disturbs far less: other workers delay
# a run, but seldom make it execute more.
run() {
    local cpu_start start
    children_cpu_now
    cpu_start=$children_cpu
    start=$EPOCHREALTIME
    "$@"
    local status=$?
    local end=$EPOCHREALTIME
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    children_cpu_now
    cpu=$(awk -v a="$cpu_start" -v b="$children_cpu" 'BEGIN { printf "%.3f", b - a }')
    return $status
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
"$floor" "${files[@]}" > /dev/null # the files into the page cache, for every round alike
declare -A times ratios cpus cpuratios statuses
for ((round = 0; round < rounds; ++round)); do
    run "$floor" "${files[@]}" > out.floor
    floortime=$elapsed
    floorcpu=$cpu
    times[floor]+="$elapsed "
    cpus[floor]+="$cpu "
    for format in text csv json; do
        set +e
        run "$program" --format "$format" --cutter 25 0 "${files[@]}" > out.$format 2> err.$format
        statuses[$format]=$?
        set -e
        times[$format]+="$elapsed "
        cpus[$format]+="$cpu "
        ratios[$format]+="$(awk -v t="$elapsed" -v f="$floortime" 'BEGIN { printf "%.3f", t / f }') "
        cpuratios[$format]+="$(awk -v t="$cpu" -v f="$floorcpu" 'BEGIN { printf "%.3f", (f > 0 ? t / f : 0) }') "
    done
done
list() { tr ' ' '\n' <<< "$1" | grep .; }
printf '  %-5s %8s  (%d interleaved rounds, load average %s at the end; the read floor opens, reads and closes the same files)\n' floor \
    "$(list "${times[floor]}" | median) s" "$rounds" "$(cut -d' ' -f1-3 /proc/loadavg)"
for format in text csv json; do
    printf '  %-5s %8s  %5s x the read floor (median of the rounds'"'"' ratios, range %s to %s)  exit %d  %s bytes out, %d files not computed\n' \
        "$format" "$(list "${times[$format]}" | median) s" \
        "$(list "${ratios[$format]}" | median)" \
        "$(list "${ratios[$format]}" | sort -g | head -1)" \
        "$(list "${ratios[$format]}" | sort -g | tail -1)" \
        "${statuses[$format]}" "$(wc -c < out.$format)" "$(grep -c '^kelvo-batch: .*: [A-Z]' err.$format || true)"
done
# The same in processor time (user and system, as the kernel counts it for
# each finished run; 1 ms steps).
printf '  processor time: floor %s s' "$(list "${cpus[floor]}" | median)"
for format in text csv json; do
    printf ', %s %s s = %s x (range %s to %s)' "$format" "$(list "${cpus[$format]}" | median)" \
        "$(list "${cpuratios[$format]}" | median)" "$(list "${cpuratios[$format]}" | sort -g | head -1)" \
        "$(list "${cpuratios[$format]}" | sort -g | tail -1)"
done
printf '\n'
# CALLGRIND=1: also the instructions per file of each format, from two counts
# under callgrind (the first 1,001 files less the first file alone), which do
# not depend on the load of the machine.
if [ "${CALLGRIND:-0}" = 1 ]; then
    command -v valgrind > /dev/null || { echo "valgrind is missing (apt-get install valgrind)" >&2; exit 2; }
    count() {
        valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" > /dev/null 2> callgrind.err || true
        sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' callgrind.err
    }
    many=$(( ${#files[@]} > 1001 ? 1001 : ${#files[@]} ))
    for what in floor text csv json; do
        if [ $what = floor ]; then command=("$floor"); else command=("$program" --format $what --cutter 25 0); fi
        one=$(count "${command[@]}" "${files[0]}")
        all=$(count "${command[@]}" "${files[@]:0:$many}")
        printf '  %-5s %8d instructions per file (callgrind, %d files less 1)\n' $what $(( (all - one) / (many - 1) )) "$many"
    done
fi
