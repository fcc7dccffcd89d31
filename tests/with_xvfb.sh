#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (1280x1024, 24 bits), as xvfb-run does, but
# on a display chosen under a lock and told once the server is ready (-displayfd): tests
# started side by side never race for one display, as those of xvfb-run -a can, where a
# program could start on a display whose server was not its own, or not yet up.
# Usage: with_xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
dir=$(mktemp -d)
xvfb=
# The server is waited for as it ends: one still going away holds its display's sockets,
# and a server started on that display meanwhile would lose them (xvfb-run does not wait).
trap '[ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }; rm -rf "$dir"' EXIT
cookie=$(mcookie)
# The server accepts every cookie in its file, whatever display an entry names; a client
# looks its display's entry up, added once the number is known.
touch "$dir/auth"
xauth -q -f "$dir/auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
mkfifo "$dir/display"
# The display is chosen here, one whose sockets no server holds, not by the server: with
# -displayfd alone a server tries one display after another from 0, and each try at a
# display in use takes that display's socket file from its server, whose next client then
# finds no display. Tests start one server at a time, so that two never choose one display.
exec 8>"${TMPDIR:-/tmp}/blockwright-xvfb.lock"
flock -w 300 8 || { echo "with_xvfb: another test's X server held the start for 5 minutes" >&2; exit 1; }
taken() {
  [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ] || grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix
}
chosen=200
while taken "$chosen"; do chosen=$((chosen + 1)); done
# -noreset: by default the server starts itself anew whenever its last client leaves, and a
# client that connects meanwhile can be turned away; a test that ends its program and starts
# the next one at once saw that now and then as a program that could not open its display.
Xvfb ":$chosen" -displayfd 3 -noreset -nolisten tcp -auth "$dir/auth" -screen 0 1280x1024x24 \
  3>"$dir/display" 2>"$dir/log" 8>&- &
xvfb=$!
if ! read -r number <"$dir/display"; then
  cat "$dir/log" >&2
  echo "with_xvfb: Xvfb did not start on :$chosen" >&2
  exit 1
fi
exec 8>&-
xauth -q -f "$dir/auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
status=0
DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@" || status=$?
if [ $status -ne 0 ] && [ -s "$dir/log" ]; then
  echo "with_xvfb: the server of :$number said:" >&2
  cat "$dir/log" >&2
fi
exit $status
