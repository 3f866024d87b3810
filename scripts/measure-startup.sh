#!/usr/bin/env bash
# Measures the program's start from outside, as a person sees it: the time from
# starting the process until its main window is mapped, and the peak resident
# memory once it has settled. Nothing is passed to the program, so it runs as
# it always does.
#
#   scripts/measure-startup.sh [path/to/kelvo] [runs]
#
# Uses $DISPLAY when set; otherwise starts its own Xvfb with openbox
# (packages xvfb, openbox, xdotool). Runs in a scratch folder so that no
# position file of anyone's is read or written.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/shell/kelvo}")
runs=${2:-5}
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }

started=()
running=
cleanup() {
  if [ -n "$running" ]; then kill "$running" 2>/dev/null || true; fi
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${scratch:-}" ] && rm -rf "$scratch"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  display=:97
  while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=":$(( ${display#:} + 1 ))"; done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  export DISPLAY=$display
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  started+=($!)
  sleep 0.5
fi

scratch=$(mktemp -d)
cd "$scratch"

# The main window: a visible window of the process that is not the 400 x 230 splash.
main_window_shown() {
  local pid=$1 id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 400x230$' || return 0
  done
  return 1
}

printf '%-5s %12s %14s\n' run "shown (ms)" "peak RSS (MB)"
times=()
peaks=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  pid=$!
  running=$pid
  shown=
  while kill -0 "$pid" 2>/dev/null; do
    if main_window_shown "$pid"; then shown=$(( ($(date +%s%N) - start) / 1000000 )); break; fi
    # Give up after 10 s.
    [ $(( $(date +%s%N) - start )) -lt 10000000000 ] || break
  done
  [ -n "$shown" ] || { echo "run $run: no main window" >&2; exit 1; }
  # Past the splash's 800 ms, so the peak includes everything of the start.
  sleep 1.5
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  running=
  peak=$(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }')
  printf '%-5s %12s %14s\n' "$run" "$shown" "$peak"
  times+=("$shown")
  peaks+=("$peak")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median: shown after $(median "${times[@]}") ms, peak RSS $(median "${peaks[@]}") MB"
