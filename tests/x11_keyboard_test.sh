#!/usr/bin/env bash
# The menu bar by keyboard on a real X server: F10 and Enter open About, Esc closes it;
# Alt alone and Enter open it again; after F10 an Esc leaves the menu bar and the program
# runs on; the next Esc ends it with status 0, and so does Alt+F4 in a second run. Run on
# an X server of its own (with_xvfb.sh), with no window manager: the test gives the main
# window the focus back whenever a window above it closes, as a window manager would.
# Usage: x11_keyboard_test.sh PROGRAM
set -euo pipefail
program=$1

export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
fail() { echo "x11_keyboard_test: $*" >&2; exit 1; }

window=$(xdotool search --sync --name '^Blockwright$' | head -n 1)
refocus() { xdotool windowfocus --sync "$window"; sleep 0.3; }
about_opens() { timeout 5 xdotool search --sync --name '^About Blockwright$' >/dev/null; }
refocus

xdotool key F10; sleep 0.3; xdotool key Return
about_opens || fail "F10 and Enter did not open About"
xdotool key Escape; sleep 0.5
if xdotool search --name '^About Blockwright$' >/dev/null; then fail "Esc did not close About"; fi
refocus

xdotool key alt; sleep 0.3; xdotool key Return
about_opens || fail "Alt and Enter did not open About"
xdotool key Return; sleep 0.5
refocus

xdotool key F10; sleep 0.3; xdotool key Escape; sleep 0.3
kill -0 $pid 2>/dev/null || fail "the Esc that left the menu bar ended the program"
xdotool key Escape
status=0
wait $pid || status=$?
trap - EXIT
[ $status -eq 0 ] || fail "the program ended with status $status after Esc"

# Alt+F4 where no window manager takes it reaches the window itself, and ends the program.
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(xdotool search --sync --name '^Blockwright$' | head -n 1)
refocus
xdotool key alt+F4
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Alt+F4 did not end the program"
status=0
wait $pid || status=$?
trap - EXIT
[ $status -eq 0 ] || fail "the program ended with status $status after Alt+F4"
echo "x11_keyboard_test: all pass"
