#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual X display (Xvfb, 1280x1024)
# with a window manager (openbox), as on a user's machine, where activation
# and focus come back asynchronously after a dialog. Both are stopped after.
#
#   scripts/with-desktop.sh COMMAND [ARG...]
set -euo pipefail
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

display=100
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
started+=($!)
export DISPLAY=":$display"
for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "with-desktop: Xvfb did not start" >&2; exit 1; }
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
