#!/usr/bin/env bash
# Measures the program's start from outside, as a person sees it, beside two
# bare Qt Widgets windows of the same size (bench/bare_window): one empty
# ("bare"), one showing a line of text ("text"), which loads a font as every
# window with words must. All three are started in the same run, taking
# turns, so that they meet the same load of the machine:
#
#   shown    start of the process to the first Expose of its main window
#            (the splash does not count);
#   painted  start to the first drawing into it: the window is on the
#            screen with its contents;
#   cpu      processor time the process had used by then;
#   peak     peak resident memory once the start has settled (1 s after the
#            paint, past the splash's 800 ms).
#
# The times come from the X server's events (bench/startup_watch sleeps on its
# connection; nothing polls). Prints each run, the medians and the ratios of
# the program's medians to the peers'.
#
#   scripts/measure-startup.sh [--instructions] [path/to/kelvo] [runs]
#
# --instructions: instead, counts the instructions each of the three executes
# from its start to the first paint of its main window, under callgrind
# (valgrind), a figure that does not depend on the load of the machine;
# median of [runs] (default 3). Under valgrind the program is so slow that the
# splash's 800 ms end before the main window shows, and its closing is counted.
#
# The helpers are taken from the program's build folder (bench/). Uses
# $DISPLAY when set; otherwise runs itself on a desktop of its own (Xvfb and
# openbox, scripts/with-desktop.sh). Runs in a scratch folder so that no
# position file of anyone's is read or written.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/with-desktop.sh" "$here/measure-startup.sh" "$@"
fi
cd "$here/.."

instructions=
if [ "${1:-}" = --instructions ]; then instructions=yes; shift; fi
program=$(realpath "${1:-build-release/shell/kelvo}")
build=$(dirname "$(dirname "$program")")
bare=$build/bench/bare_window
watch=$build/bench/startup_watch
for tool in "$program" "$bare" "$watch"; do
  [ -x "$tool" ] || { echo "no $tool (build the targets kelvo, bare_window and startup_watch)" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

who_all=(program bare text)
command_of() {
  case $1 in
    program) echo "$program" ;;
    bare) echo "$bare" ;;
    text) echo "$bare --text" ;;
  esac
}
title_of() { [ "$1" = program ] && echo "Kelvo Calculator" || echo "Bare Qt window"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
millions() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }

if [ -n "$instructions" ]; then
  runs=${2:-3}
  # Callgrind writes one file per process; a child the program forks (the
  # desktop bus's launcher) carries the counts up to its fork, so the largest
  # file is the program's own.
  count() {
    local who=$1
    rm -f "$scratch"/cg.*
    # shellcheck disable=SC2046
    "$watch" --timeout 300000 --title "$(title_of "$who")" \
      valgrind -q --tool=callgrind --callgrind-out-file="$scratch/cg.%p" $(command_of "$who") \
      >/dev/null 2>"$scratch/$who.err" || { cat "$scratch/$who.err" >&2; exit 1; }
    awk '/^totals:/ { print $2 }' "$scratch"/cg.* | sort -g | tail -1
  }
  printf '%-5s %14s %14s %14s   (millions of instructions)\n' run "${who_all[@]}"
  declare -A counts
  for run in $(seq "$runs"); do
    line=()
    for who in "${who_all[@]}"; do
      n=$(count "$who")
      counts[$who]+="$n "
      line+=("$(millions "$n")")
    done
    printf '%-5s %14s %14s %14s\n' "$run" "${line[@]}"
  done
  declare -A m
  # shellcheck disable=SC2086
  for who in "${who_all[@]}"; do m[$who]=$(median ${counts[$who]}); done
  printf '%-5s %14s %14s %14s\n' median "$(millions "${m[program]}")" "$(millions "${m[bare]}")" "$(millions "${m[text]}")"
  echo "program / bare: $(ratio "${m[program]}" "${m[bare]}"), program / text: $(ratio "${m[program]}" "${m[text]}")"
  exit 0
fi

runs=${2:-11}
printf '%-5s %-8s %10s %12s %9s %10s\n' run "" "shown (ms)" "painted (ms)" "cpu (ms)" "peak (MB)"
declare -A shown painted cpu peak
for run in $(seq "$runs"); do
  # Each run starts with another of the three.
  first=$(( (run - 1) % 3 ))
  for i in 0 1 2; do
    who=${who_all[$(( (first + i) % 3 ))]}
    # shellcheck disable=SC2046
    line=$("$watch" --title "$(title_of "$who")" --settle 1000 $(command_of "$who") 2>/dev/null)
    read -r s p c k <<<"$line"
    mb=$(awk -v kb="$k" 'BEGIN { printf "%.1f", kb / 1024 }')
    shown[$who]+="$s "
    painted[$who]+="$p "
    cpu[$who]+="$c "
    peak[$who]+="$mb "
    printf '%-5s %-8s %10s %12s %9s %10s\n' "$run" "$who" "$s" "$p" "$c" "$mb"
  done
done

echo
printf '%-16s %10s %12s %9s %10s\n' median "shown (ms)" "painted (ms)" "cpu (ms)" "peak (MB)"
declare -A ms mp mc
for who in "${who_all[@]}"; do
  # shellcheck disable=SC2086
  ms[$who]=$(median ${shown[$who]}); mp[$who]=$(median ${painted[$who]}); mc[$who]=$(median ${cpu[$who]})
  # shellcheck disable=SC2086
  printf '%-16s %10s %12s %9s %10s\n' "$who" "${ms[$who]}" "${mp[$who]}" "${mc[$who]}" "$(median ${peak[$who]})"
done
for peer in bare text; do
  printf '%-16s %10s %12s %9s\n' "program / $peer" "$(ratio "${ms[program]}" "${ms[$peer]}")" \
    "$(ratio "${mp[program]}" "${mp[$peer]}")" "$(ratio "${mc[program]}" "${mc[$peer]}")"
done
