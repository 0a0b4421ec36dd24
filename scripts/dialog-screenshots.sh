#!/usr/bin/env bash
# Takes the pictures of the session's dialogs (server choice, login, first password, database creation, backup
# warning, restore progress) on a private X display with a window manager, as a person sees them, into docs/screenshots/.
# Needs xvfb, openbox and x11-utils (xprop); builds the picture program first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUINTARIS_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/screenshots}"
cmake --build "$build" --target dialogs_screenshots -j 2 >/dev/null
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
DISPLAY="$display" openbox >/dev/null 2>&1 &
wm=$!
sleep 1
runtime="$(mktemp -d)"
status=0
DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" \
    "$(find "$build" -name dialogs_screenshots -type f -perm -u+x | head -n 1)" "$out" || status=$?
rm -rf "$runtime"
exit "$status"
