#!/usr/bin/env bash
# The X selection (PRIMARY) that a key selected in the Key field gives is gone once Clear
# has emptied the field: no other program can paste the key after it. Run on an X server of
# its own (with_xvfb.sh). Usage: x11_selection_test.sh PROGRAM
set -euo pipefail
test_name=x11_selection_test
source "$(dirname "$0")/x11_wait.sh"
key=0123456789ABCDEF23456789ABCDEF01

export QT_QPA_PLATFORM=xcb
program_log=$(mktemp)
"$1" >"$program_log" 2>&1 &
program_pid=$!
trap 'kill ${program_pid:-} 2>/dev/null || true; rm -f "$program_log"' EXIT
selection() { xclip -o -selection primary 2>/dev/null; }
holds_key() { [ "$(selection)" = "$key" ]; }
holds_no_key() { ! holds_key; }

wait_until "the main window" visible_window '^Blockwright$'
window=$waited
synced "the focus on the main window" windowfocus "$window"
# The focus starts on Clear; Tab goes to Exit, Calculate, then Key. The key typed, then
# selected from its end, is the X selection.
xdotool key --delay 50 Tab Tab Tab
xdotool type --delay 20 "$key"
xdotool key End shift+Home
wait_until "the key as the X selection" holds_key
# Back to Clear (Shift+Tab past Calculate and Exit), pressed with Enter.
xdotool key --delay 50 shift+Tab shift+Tab shift+Tab Return
wait_until "the X selection to lose the key after Clear" holds_no_key
# A key selected, then typed over by another: the selection still holds the first, which
# the field no longer shows; Clear gives it up too.
key=FEDCBA9876543210FEDCBA9876543210
xdotool key --delay 50 Tab Tab Tab
xdotool type --delay 20 "$key"
xdotool key End shift+Home
wait_until "the first key as the X selection" holds_key
xdotool type --delay 20 0123456789ABCDEF
xdotool key --delay 50 shift+Tab shift+Tab shift+Tab Return
wait_until "the X selection to lose the key typed over after Clear" holds_no_key
xdotool key Escape
program_ends "end of the program after Esc"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status after Esc"
echo "$test_name: all pass"
