#!/usr/bin/env bash
# Runs the command on the display it is given ($DISPLAY), or on a virtual display of its own
# when there is none. Programs under Wine share one Wine server, whose desktop process took
# the display of the program that started it: a window program on another display could not
# show a window, so the tests under Wine run on the display that make test gives them all.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
exec "$(dirname "$0")/with_xvfb.sh" "$@"
