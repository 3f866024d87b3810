#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual X display (Xvfb, 1280x1024)
# with a window manager (openbox), as on a user's machine, where activation
# and focus come back asynchronously after a dialog. Both are stopped after.
#
#   scripts/with-desktop.sh COMMAND [ARG...]
set -euo pipefail
started=()
numbers=$(mktemp)
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -f "$numbers"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it once it accepts clients: two
# desktops started at the same moment (tests of two builds) never pick the
# same one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numbers" >/dev/null 2>&1 &
started+=($!)
display=
for _ in $(seq 600); do
  display=$(head -n 1 "$numbers")
  [ -n "$display" ] && break
  kill -0 "${started[0]}" 2>/dev/null || break
  sleep 0.05
done
[ -n "$display" ] || { echo "with-desktop: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
started+=($!)
# The window manager has taken over once it names itself on the root window;
# on a busy machine that may take a while.
wm=
for _ in $(seq 600); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then wm=yes; break; fi
  sleep 0.05
done
[ -n "$wm" ] || { echo "with-desktop: the window manager did not start" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
"$@"
