#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (1280x1024, 24 bits), as xvfb-run does, but
# the server picks a free display itself (-displayfd) and says which once it is ready: tests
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
Xvfb -displayfd 3 -nolisten tcp -auth "$dir/auth" -screen 0 1280x1024x24 \
  3>"$dir/display" 2>"$dir/log" &
xvfb=$!
if ! read -r number <"$dir/display"; then
  cat "$dir/log" >&2
  echo "with_xvfb: Xvfb did not start" >&2
  exit 1
fi
xauth -q -f "$dir/auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
status=0
DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@" || status=$?
if [ $status -ne 0 ] && [ -s "$dir/log" ]; then
  echo "with_xvfb: the server of :$number said:" >&2
  cat "$dir/log" >&2
fi
exit $status
