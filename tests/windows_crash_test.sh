#!/usr/bin/env bash
# A crash under Wine ends the program at once: it ends with the exception's status, Wine's
# debugger (winedbg) is never started, and no file (a crash dump, a report) is left in the
# prefix. Usage: windows_crash_test.sh WINE_RUN PREFIX CRASH_PROBE.exe
set -euo pipefail
wine_run=$1 prefix=$2 probe=$3
fail() {
  echo "windows_crash_test: $*" >&2
  exit 1
}
before=$(mktemp)
trap 'rm -f "$before"' EXIT
# The files of the prefix's drive written since the stamp (its registry lies beside it).
list() { find "$prefix/drive_c" -type f -newer "$before" 2>/dev/null || true; }
touch "$before"
status=0
"$wine_run" "$probe" >/dev/null 2>&1 || status=$?
# 0xC0000005, the access violation, of which the process's status keeps the low byte.
[ "$status" -eq 5 ] || fail "the crash ended the program with status $status, not 5"
! pgrep -f -i 'winedbg\.exe' >/dev/null || fail "Wine's debugger was started"
left=$(list)
[ -z "$left" ] || fail "the crash left files: $left"
echo "windows_crash_test: all pass"
