#!/usr/bin/env bash
# The program itself on a real X server, used through real input: type into Key and Data,
# press Enter, read the result off the clipboard, press Esc and see the process end with
# status 0. Run on an X server of its own (with_xvfb.sh). Usage: x11_input_test.sh PROGRAM [ARGUMENTS...], where the
# program may be one run through another (scripts/wine-run blockwright.exe).
set -euo pipefail
key=0123456789ABCDEF23456789ABCDEF01
data=5468652071756663
expected=C44862F70CF2FBDC  # Double (K1 K2 K1), ECB: checked with the openssl enc command

export QT_QPA_PLATFORM=xcb
"$@" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window=$(xdotool search --sync --onlyvisible --name '^Blockwright$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 0.5
# The focus starts on Clear; Tab goes to Exit, Calculate, then Key (Result is disabled).
xdotool key --delay 50 Tab Tab Tab
xdotool type --delay 20 "$key"
xdotool key Tab
xdotool type --delay 20 "$data"
xdotool key Return  # in a field: Calculate
sleep 0.5
# Back to the Result field, now enabled: Shift+Tab to Key, then to Result; its text selected
# from the end (a classic Windows edit has no Ctrl+A).
xdotool key --delay 50 shift+Tab shift+Tab End shift+Home ctrl+c
sleep 0.5
result=$(xclip -o -selection clipboard)
if [ "$result" != "$expected" ]; then
  echo "x11_input_test: the Result field shows '$result', expected $expected" >&2
  exit 1
fi
xdotool key Escape
status=0
wait $pid || status=$?
trap - EXIT
if [ $status -ne 0 ]; then
  echo "x11_input_test: the program ended with status $status after Esc" >&2
  exit 1
fi
