#!/usr/bin/env bash
# The real program under a file size limit far below the size of its position
# file, with the signal of a write past the limit at its default, as a
# program is started: closed as a user closes it, through the window manager,
# it must end normally and leave the old position file as it was. Were the
# signal not ignored by the program itself, the write of the position file
# would end it by SIGXFSZ (exit status 153).
#   scripts/with-desktop.sh tests/kelvo_file_size_limit.sh PATH/TO/kelvo
set -euo pipefail
program=$(realpath "$1")
scratch=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
cd "$scratch"
printf '     40      30\r\n' > KelvoCalculator.cnf
# Settings and caches of its own, never the user's.
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"

env --default-signal=XFSZ prlimit --fsize=8 "$program" > /dev/null 2>&1 &
pid=$!
# The main window: a visible window of the process that is not the 400 x 230 splash.
window=
for _ in $(seq 600); do
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 400x230$' || window=$id
  done
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
# Past the splash's 800 ms, which stays on top until then.
sleep 1.5
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+F4
status=0
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not close" >&2; exit 1; fi
wait "$pid" || status=$?
pid=
if [ "$status" -ne 0 ]; then
  echo "the program ended with exit status $status (153: killed by the signal of the file size limit)" >&2
  exit 1
fi
if [ "$(od -c KelvoCalculator.cnf)" != "$(printf '     40      30\r\n' | od -c)" ]; then
  echo "the old position file was changed" >&2
  exit 1
fi
left=$(ls -A | grep -v -x -e KelvoCalculator.cnf -e config -e cache || true)
if [ -n "$left" ]; then
  echo "left beside the position file: $left" >&2
  exit 1
fi
