#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual X display (Xvfb, 1280x1024,
# or KELVO_DESKTOP_SCREEN such as 1366x768) with a window manager (openbox),
# as on a user's machine, where activation and focus come back
# asynchronously after a dialog. Both are stopped after.
#
#   scripts/with-desktop.sh COMMAND [ARG...]
set -euo pipefail
started=()
numbers=$(mktemp)
logs=$(mktemp -d)
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$numbers" "$logs"
}
trap cleanup EXIT

# A loaded machine may take long to start either; what counts is the time
# waited, not a number of tries, and a server or window manager that has
# exited is said at once, with what it said.
limit=${KELVO_DESKTOP_TIMEOUT:-120}
deadline=$((SECONDS + limit))
fail() {
  echo "with-desktop: $1" >&2
  for log in "$logs"/*; do [ -s "$log" ] && sed "s/^/with-desktop: $(basename "$log"): /" "$log" >&2; done
  exit 1
}

# Xvfb picks a free display itself and names it once it accepts clients: two
# desktops started at the same moment (tests of two builds) never pick the
# same one.
Xvfb -displayfd 3 -screen 0 "${KELVO_DESKTOP_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$numbers" >/dev/null 2>"$logs/Xvfb" &
started+=($!)
display=
until display=$(head -n 1 "$numbers") && [ -n "$display" ]; do
  kill -0 "${started[0]}" 2>/dev/null || fail "Xvfb exited before it named its display"
  [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb did not name its display within $limit s"
  sleep 0.05
done
export DISPLAY=":$display"
openbox >/dev/null 2>"$logs/openbox" &
started+=($!)
# The window manager has taken over once it names itself on the root window.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  kill -0 "${started[1]}" 2>/dev/null || fail "the window manager exited before it took over"
  [ "$SECONDS" -lt "$deadline" ] || fail "the window manager did not start within $limit s"
  sleep 0.05
done
export QT_QPA_PLATFORM=xcb
"$@"
