#!/usr/bin/env bash
# The program itself on a real X server, used through real input: type into Key and Data,
# press Enter, read the result off the clipboard, press Esc and see the process end with
# status 0. Run on an X server of its own (with_xvfb.sh). Usage: x11_input_test.sh PROGRAM
# [ARGUMENTS...], where the program may be one run through another (scripts/wine-run
# blockwright.exe).
set -euo pipefail
test_name=x11_input_test
source "$(dirname "$0")/x11_wait.sh"
key=0123456789ABCDEF23456789ABCDEF01
data=5468652071756663
expected=C44862F70CF2FBDC  # Double (K1 K2 K1), ECB: checked with the openssl enc command

export QT_QPA_PLATFORM=xcb
program_log=$(mktemp)
"$@" >"$program_log" 2>&1 &
program_pid=$!
trap 'kill $program_pid 2>/dev/null || true; rm -f "$program_log"' EXIT

wait_until "the main window" visible_window '^Blockwright$'
window=$waited
synced "the focus on the main window" windowfocus "$window"
# The clipboard holds a text of the test's own until the program takes it: its copy of the
# result, made after every key before it, since the X server delivers them in order.
placeholder="nothing copied yet"
printf %s "$placeholder" | xclip -i -selection clipboard
copied() {
  local text
  text=$(xclip -o -selection clipboard) && [ "$text" != "$placeholder" ] && echo "$text"
}
# The focus starts on Clear; Tab goes to Exit, Calculate, then Key (Result is disabled).
xdotool key --delay 50 Tab Tab Tab
xdotool type --delay 20 "$key"
xdotool key Tab
xdotool type --delay 20 "$data"
xdotool key Return  # in a field: Calculate
# Back to the Result field, now enabled: Shift+Tab to Key, then to Result; the caret put at
# its start, then its whole text selected with Ctrl+A (which Windows's edits take, and the
# program gives Wine's, which do not).
xdotool key --delay 50 shift+Tab shift+Tab Home ctrl+a ctrl+c
wait_until "copy of the Result field on the clipboard" copied
[ "$waited" = "$expected" ] || fail "the Result field shows '$waited', expected $expected"
xdotool key Escape
program_ends "end of the program after Esc"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status after Esc"
echo "$test_name: all pass"
