#!/usr/bin/env bash
# The program's window under a real window manager, which draws frames and keeps a work area:
# the main window's frame centred on the work area, the About box's and a message box's frame
# centred over the main window's, a message box kept inside the work area when the main
# window stands near a corner, the place kept after minimise and restore, and the hints of a
# fixed-size dialog. Run on an X server of its own (with_xvfb.sh). Usage: wm_placement_test.sh WM PROGRAM, where WM is
# openbox or icewm.
set -euo pipefail
wm=$1 program=$2
tolerance=2
export QT_QPA_PLATFORM=xcb

fail() {
  echo "wm_placement_test ($wm): $*" >&2
  # What the next failure needs to tell what happened: the window manager, and the windows.
  if kill -0 "${wm_pid:-0}" 2>/dev/null; then echo "$wm runs on $DISPLAY" >&2; else echo "$wm is not running on $DISPLAY" >&2; fi
  [ -z "${wm_log:-}" ] || cat "$wm_log" >&2
  xprop -root _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST >&2 || true
  xwininfo -root -tree 2>/dev/null | grep -iE 'blockwright|about' >&2 || true
  exit 1
}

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
  [ -n "$extents" ] || fail "window $1 has no _NET_FRAME_EXTENTS: no frame"
  read -r l r t b <<<"$extents"
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# Twice the centre of a rectangle "left top width height", as "x y", so that halves count.
centre2_of() {
  local l t w h
  read -r l t w h <<<"$1"
  echo $((2 * l + w)) $((2 * t + h))
}

# Fails unless two rectangles' centres are within the tolerance; prints the offset.
expect_centred() {
  local what=$1 ax ay bx by
  read -r ax ay <<<"$(centre2_of "$2")"
  read -r bx by <<<"$(centre2_of "$3")"
  local dx=$((ax - bx)) dy=$((ay - by))
  echo "$what: frame centre off by $(awk -v d=$dx 'BEGIN {print d / 2}'),$(awk -v d=$dy 'BEGIN {print d / 2}') px"
  if [ ${dx#-} -gt $((2 * tolerance)) ] || [ ${dy#-} -gt $((2 * tolerance)) ]; then
    fail "$what: frame $2 not centred on $3"
  fi
}

expect_inside() {
  local l t w h al at aw ah
  read -r l t w h <<<"$2"
  read -r al at aw ah <<<"$3"
  if [ "$l" -lt "$al" ] || [ "$t" -lt "$at" ] || [ $((l + w)) -gt $((al + aw)) ] ||
    [ $((t + h)) -gt $((at + ah)) ]; then
    fail "$1: frame $2 not inside the work area $3"
  fi
  echo "$1: frame $2 inside the work area $3"
}

# Waits until the window manager's frame of a window is published and the window has stopped
# moving: the frame read the same twice in a row.
settled_frame_of() {
  local before now
  before=$(frame_of "$1" 2>/dev/null || true)
  for _ in $(seq 50); do
    sleep 0.2
    now=$(frame_of "$1" 2>/dev/null || true)
    if [ -n "$now" ] && [ "$now" = "$before" ]; then
      echo "$now"
      return
    fi
    before=$now
  done
  frame_of "$1"
}

wait_for_window() {
  xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

wm_log=$(mktemp)
case $wm in
  openbox) openbox --sm-disable --config-file /dev/null >"$wm_log" 2>&1 & ;;
  icewm) icewm >"$wm_log" 2>&1 & ;;
  *) fail "unknown window manager" ;;
esac
wm_pid=$!
trap 'kill $wm_pid ${pid:-} 2>/dev/null || true; rm -f "$wm_log"' EXIT
# The window manager is ready once it has published its supporting window and its work
# area, which it gives for each desktop: the first one's counts.
ready=false
for _ in $(seq 100); do
  kill -0 $wm_pid 2>/dev/null || fail "$wm ended at its start"
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; then
    ready=true
    break
  fi
  sleep 0.1
done
$ready || fail "$wm did not start within 10 s"
sleep 0.5
read -r al at aw ah _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ',')"
area="$al $at $aw $ah"

"$program" &
pid=$!
main=$(wait_for_window '^Blockwright$')
main_frame=$(settled_frame_of "$main")
expect_centred "main window" "$main_frame" "$area"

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
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key F10 Return
about=$(wait_for_window '^About Blockwright$')
expect_centred "About box" "$(settled_frame_of "$about")" "$main_frame"
xdotool key Escape
sleep 0.5

# A message box: Calculate with an empty key. The focus starts on Clear; Tab, Tab is Calculate.
message_box() {
  xdotool windowfocus --sync "$main"
  sleep 0.3
  xdotool key --delay 50 Tab Tab Return
  wait_for_window '^Blockwright Message$'
}
box=$(message_box)
expect_centred "message box" "$(settled_frame_of "$box")" "$main_frame"
xdotool key Return
sleep 0.5

# Minimise and restore: the window comes back where it was.
xdotool windowminimize --sync "$main"
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowmap --sync "$main"
restored=$(settled_frame_of "$main")
echo "main window: restored at $restored, shown at $main_frame"
[ "$restored" = "$main_frame" ] || fail "restored at $restored, was at $main_frame"

# With the main window's centre near the work area's bottom-right corner, half of it off the
# screen, a message box centred over it would be partly off the screen too: it stays inside.
# icewm keeps every window on the screen, so there the case cannot arise.
if [ "$wm" = openbox ]; then
  read -r _ _ mw mh <<<"$main_frame"
  xdotool windowmove --sync "$main" $((al + aw - 40 - mw / 2)) $((at + ah - 40 - mh / 2))
  moved=$(settled_frame_of "$main")
  read -r ml mt _ _ <<<"$moved"
  [ $((ml + mw / 2)) -ge $((al + aw - 80)) ] && [ $((mt + mh / 2)) -ge $((at + ah - 80)) ] ||
    fail "the main window could not be moved near the corner: $moved"
  box=$(message_box)
  expect_inside "message box near the corner" "$(settled_frame_of "$box")" "$area"
  xdotool key Return
  sleep 0.5
fi

xdotool windowfocus --sync "$main"
xdotool key Escape
status=0
wait $pid || status=$?
pid=
[ $status -eq 0 ] || fail "the program ended with status $status after Esc"
