#!/usr/bin/env bash
# Neither program leaves an image of its memory on disk when it crashes: each, started with
# no limit on core files, has made its own limit 0 and is killed by SIGSEGV, and no core
# file appears; a program without that guard, killed the same way there, leaves one, so the
# check is not empty. The window program's key material pages are locked in memory where
# the limit on locked memory allows it (BLOCKWRIGHT_NO_LOCKING names a build that cannot
# lock). Run on an X server of its own (with_xvfb.sh).
# Usage: no_core_test.sh BLOCKWRIGHT BLOCKWRIGHT_CLI
set -euo pipefail
test_name=no_core_test
source "$(dirname "$0")/x11_wait.sh"
window=$(realpath "$1") cli=$(realpath "$2")
folder=$(mktemp -d)
trap 'kill ${program_pid:-} 2>/dev/null || true; rm -rf "$folder"' EXIT
cd "$folder"
ulimit -c unlimited
export QT_QPA_PLATFORM=xcb

core_limit() { awk '/^Max core file size/ {print $5 " " $6}' "/proc/$1/limits"; }
# Crashes the running program and waits for its end: it must be SIGSEGV's (status 139).
crash() {
  kill -SEGV "$program_pid"
  program_ends "end of the program after SIGSEGV"
  [ "$program_status" -eq 139 ] || fail "$1 ended with status $program_status after SIGSEGV"
}
cores() { find . -maxdepth 1 -name 'core*' | grep .; }

# A program without the guard, one that waits until it is killed (on an input that never
# ends): where the system writes core files into the working folder, it leaves one.
tail -f /dev/null &
program_pid=$!
# Killed as tail itself: the shell's child that is to become it would run this test's exit
# trap on the signal.
wait_until "tail to start" grep -qx tail "/proc/$program_pid/comm"
crash "tail"
if cores >/dev/null; then
  writes_cores=true
  rm -f core*
else
  writes_cores=false
  echo "$test_name: this system writes no core file here ($(cat /proc/sys/kernel/core_pattern));" \
    "only the programs' own limits are checked"
fi

# The command line, waiting for its second line: it has answered the first.
mkfifo input
"$cli" --single -k 0123456789ABCDEF <input >output 2>&1 &
program_pid=$!
exec 3>input
echo 4E6F772069732074 >&3
wait_until "the command line's answer" grep -q 3FA40E8A984D4815 output
limit=$(core_limit "$program_pid")
[ "$limit" = "0 0" ] || fail "blockwright-cli's core file size limit is '$limit'"
crash "blockwright-cli"
exec 3>&-
if $writes_cores && cores >/dev/null; then fail "blockwright-cli left $(cores)"; fi

# The window program, once its window shows.
program_log=$folder/log
"$window" >"$program_log" 2>&1 &
program_pid=$!
wait_until "the main window" visible_window '^Blockwright$'
limit=$(core_limit "$program_pid")
[ "$limit" = "0 0" ] || fail "blockwright's core file size limit is '$limit'"
locked=$(awk '/^VmLck/ {print $2}' "/proc/$program_pid/status")
allowed=$(ulimit -l)
if [ -n "${BLOCKWRIGHT_NO_LOCKING:-}" ]; then
  echo "$test_name: built with $BLOCKWRIGHT_NO_LOCKING, which locks no memory"
elif [ "$allowed" = unlimited ] || [ "$allowed" -gt 0 ]; then
  [ "$locked" -gt 0 ] || fail "blockwright locked no memory (VmLck $locked kB)"
fi
echo "$test_name: blockwright has $locked kB locked in memory"
crash "blockwright"
if $writes_cores && cores >/dev/null; then fail "blockwright left $(cores)"; fi
echo "$test_name: all pass"
