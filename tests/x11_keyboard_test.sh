#!/usr/bin/env bash
# The menu bar by keyboard on a real X server: F10 and Enter open About, Esc closes it;
# Alt alone and Enter open it again; after F10 an Esc leaves the menu bar and the program
# runs on; the next Esc ends it with status 0, and so does Alt+F4 in a second run. Run on
# an X server of its own (with_xvfb.sh), with no window manager: the test gives the About
# box the focus once it shows, and the main window the focus back whenever a window above
# it closes, as a window manager would (a key sent before the box has the focus would go
# to the main window, which takes none while the box is open).
# Usage: x11_keyboard_test.sh PROGRAM
set -euo pipefail
test_name=x11_keyboard_test
source "$(dirname "$0")/x11_wait.sh"
program=$1

export QT_QPA_PLATFORM=xcb
program_log=$(mktemp)
start() {
  "$program" >>"$program_log" 2>&1 &
  program_pid=$!
  wait_until "the main window" visible_window '^Blockwright$'
  window=$waited
}
trap 'kill ${program_pid:-} 2>/dev/null || true; rm -f "$program_log"' EXIT
refocus() { synced "the focus back on the main window" windowfocus "$window"; }
about_opens() {
  wait_until "About box after $1" visible_window '^About Blockwright$'
  synced "the focus on the About box after $1" windowfocus "$waited"
}
about_closes() { wait_until "About box to close after $1" no_window '^About Blockwright$'; }

start
refocus
xdotool key F10 Return
about_opens "F10 and Enter"
xdotool key Escape
about_closes "Esc"
refocus

xdotool key alt Return
about_opens "Alt and Enter"
xdotool key Return
about_closes "Enter"
refocus

# An Esc after F10 leaves the menu bar: the program runs on, and the menu bar takes F10
# and Enter anew, which open About (the X server delivers the keys in order).
xdotool key F10 Escape F10 Return
about_opens "F10, Esc, F10 and Enter (an Esc that ended the program would end the wait)"
xdotool key Escape
about_closes "Esc"
refocus
xdotool key Escape
program_ends "end of the program after Esc"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status after Esc"

# Alt+F4 where no window manager takes it reaches the window itself, and ends the program.
start
refocus
xdotool key alt+F4
program_ends "end of the program after Alt+F4"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status after Alt+F4"
echo "$test_name: all pass"
