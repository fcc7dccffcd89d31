#!/usr/bin/env bash
# The program's window under a real window manager, which draws frames and keeps a work area:
# the main window's frame centred on the work area, the About box's and a message box's frame
# centred over the main window's, a message box kept inside the work area when the main
# window stands near a corner, the place kept after minimise and restore, and the hints of a
# fixed-size dialog. Run on an X server of its own (with_xvfb.sh). Usage: wm_placement_test.sh
# WM PROGRAM, where WM is openbox or icewm.
#
# The program places a window once the window manager has framed it, and the window manager
# may move it again as it settles: each place is waited for until it is the one expected (a
# wait that gives up shows the last place seen).
set -euo pipefail
wm=$1 program=$2
test_name="wm_placement_test ($wm)"
source "$(dirname "$0")/x11_wait.sh"
tolerance=2
export QT_QPA_PLATFORM=xcb

# The frame of a client window, as "left top width height": the client's place and size
# from the server, and the frame around it that the window manager publishes.
frame_of() {
  local info x y w h extents l r t b
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
  [ -n "$extents" ] || return 1  # not framed yet
  read -r l r t b <<<"$extents"
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# Twice the centre of a rectangle "left top width height", as "x y", so that halves count.
centre2_of() {
  local l t w h
  read -r l t w h <<<"$1"
  echo $((2 * l + w)) $((2 * t + h))
}

# The work area of the first desktop, as "left top width height".
work_area() {
  local area
  area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ',')
  [ -n "$area" ] && cut -d' ' -f1-4 <<<"$area"
}

# The frame of WINDOW when its centre is within the tolerance of the centre of the rectangle
# that COMMAND... prints; otherwise the frame and the offset, and status 1.
centred_on() {
  local window=$1 frame other ax ay bx by
  shift
  frame=$(frame_of "$window") && other=$("$@") || return 1
  read -r ax ay <<<"$(centre2_of "$frame")"
  read -r bx by <<<"$(centre2_of "$other")"
  local dx=$((ax - bx)) dy=$((ay - by))
  if [ ${dx#-} -gt $((2 * tolerance)) ] || [ ${dy#-} -gt $((2 * tolerance)) ]; then
    echo "frame $frame, centre off $other's by $((dx / 2)),$((dy / 2)) px"
    return 1
  fi
  echo "$frame"
}

# The frame of WINDOW when it lies inside the work area.
inside_work_area() {
  local frame area l t w h al at aw ah
  frame=$(frame_of "$1") && area=$(work_area) || return 1
  read -r l t w h <<<"$frame"
  read -r al at aw ah <<<"$area"
  if [ "$l" -lt "$al" ] || [ "$t" -lt "$at" ] || [ $((l + w)) -gt $((al + aw)) ] ||
    [ $((t + h)) -gt $((at + ah)) ]; then
    echo "frame $frame, work area $area"
    return 1
  fi
  echo "$frame"
}

# The frame of WINDOW when it is FRAME.
frame_is() {
  local frame
  frame=$(frame_of "$1") || return 1
  echo "$frame"
  [ "$frame" = "$2" ]
}

# The window manager gets a home of its own, where it keeps its log and settings.
wm_home=$(mktemp -d)
wm_log=$wm_home/log
program_log=$wm_log  # what a failure shows beside the program's own output
wm_env=(env HOME="$wm_home" XDG_CACHE_HOME="$wm_home/.cache" XDG_CONFIG_HOME="$wm_home/.config")
case $wm in
  openbox) "${wm_env[@]}" openbox --sm-disable --config-file /dev/null >"$wm_log" 2>&1 & ;;
  icewm) "${wm_env[@]}" icewm >"$wm_log" 2>&1 & ;;
  *) fail "unknown window manager" ;;
esac
wm_pid=$!
trap 'kill $wm_pid ${program_pid:-} 2>/dev/null || true; rm -rf "$wm_home"' EXIT
# The window manager is ready once it has published its supporting window and its work
# area, which it gives for each desktop. Until the program starts, a wait ends at once if
# the window manager ends instead.
wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && work_area
}
program_pid=$wm_pid watched=$wm
wait_until "$wm's supporting window and work area" wm_ready
watched=

"$program" &
program_pid=$!
wait_until "the main window" visible_window '^Blockwright$'
main=$waited
wait_until "the main window's frame centred on the work area" centred_on "$main" work_area
main_frame=$waited
echo "main window: frame $main_frame, work area $(work_area)"

# The hints of a fixed-size dialog: move and close only; no resize, minimise or maximise.
hints=$(xprop -id "$main" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ',')
read -r flags functions decorations _ <<<"$hints"
echo "main window: _MOTIF_WM_HINTS $hints"
[ $((flags & 1)) -eq 1 ] || fail "the hints set no functions"
[ $((functions & 0x3F)) -eq $((0x24)) ] || fail "the functions $functions are not move and close"
[ $((flags & 2)) -eq 2 ] && [ $((decorations & 0x64)) -eq 0 ] ||
  fail "the decorations $decorations offer resize, minimise or maximise"
# What the window manager made of them: openbox keeps minimising, by its own policy.
actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
echo "main window: $actions"
for action in MOVE CLOSE; do
  grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "the window manager does not allow $action"
done
refused='RESIZE|MAXIMIZE'
[ "$wm" = openbox ] || refused="$refused|MINIMIZE"
! grep -qE "_NET_WM_ACTION_($refused)" <<<"$actions" ||
  fail "the window manager allows what a fixed-size dialog refuses"
size_hints=$(xprop -id "$main" WM_NORMAL_HINTS)
min=$(sed -n 's/.*minimum size: \(.*\)$/\1/p' <<<"$size_hints")
max=$(sed -n 's/.*maximum size: \(.*\)$/\1/p' <<<"$size_hints")
[ -n "$min" ] && [ "$min" = "$max" ] || fail "minimum size '$min' and maximum size '$max' differ"

# The About box, from the menu bar: F10 then Enter.
synced "the focus on the main window" windowfocus "$main"
xdotool key F10 Return
wait_until "the About box" visible_window '^About Blockwright$'
about=$waited
wait_until "the About box's frame centred over the main window's" \
  centred_on "$about" echo "$main_frame"
echo "About box: frame $waited"
xdotool key Escape
wait_until "the About box to close after Esc" no_window '^About Blockwright$'

# A message box: Calculate with an empty key. The focus starts on Clear; Tab, Tab is
# Calculate. Enter closes it.
message_box() {
  synced "the focus on the main window" windowfocus "$main"
  xdotool key --delay 50 Tab Tab Return
  wait_until "a message box" visible_window '^Blockwright Message$'
  box=$waited
}
message_box_closes() {
  xdotool key Return
  wait_until "the message box to close after Enter" no_window '^Blockwright Message$'
}
message_box
wait_until "the message box's frame centred over the main window's" \
  centred_on "$box" echo "$main_frame"
echo "message box: frame $waited"
message_box_closes

# Minimise and restore: the window comes back where it was.
synced "the main window minimised" windowminimize "$main"
if ! timeout "$wait_ceiling" xdotool windowactivate --sync "$main" 2>/dev/null; then
  synced "the main window mapped again" windowmap "$main"
fi
wait_until "the main window restored at $main_frame" frame_is "$main" "$main_frame"
echo "main window: restored at $waited"

# With the main window's centre near the work area's bottom-right corner, half of it off the
# screen, a message box centred over it would be partly off the screen too: it stays inside.
# icewm keeps every window on the screen, so there the case cannot arise.
if [ "$wm" = openbox ]; then
  read -r al at aw ah <<<"$(work_area)"
  read -r _ _ mw mh <<<"$main_frame"
  synced "the main window moved" windowmove "$main" $((al + aw - 40 - mw / 2)) $((at + ah - 40 - mh / 2))
  near_corner() {
    local ml mt
    read -r ml mt _ _ <<<"$(frame_of "$main")" && echo "$ml $mt" &&
      [ $((ml + mw / 2)) -ge $((al + aw - 80)) ] && [ $((mt + mh / 2)) -ge $((at + ah - 80)) ]
  }
  wait_until "the main window near the work area's corner" near_corner
  message_box
  wait_until "the message box near the corner inside the work area" inside_work_area "$box"
  echo "message box near the corner: frame $waited inside the work area $(work_area)"
  message_box_closes
fi

synced "the focus on the main window" windowfocus "$main"
xdotool key Escape
program_ends "end of the program after Esc"
[ "$program_status" -eq 0 ] || fail "the program ended with status $program_status after Esc"
echo "$test_name: all pass"
