#!/usr/bin/env bash
# No trace of a key in a program's memory once the program is done with it: not its hex
# text, not a key's bits or permuted choice 1, in either case, in 8-bit text or UTF-16
# (memory_scan). Each run takes fresh random secrets, given through the keyboard, a file or
# standard input, never an argument, and the whole memory is read from outside:
#   headless: the window on the in-memory desktop, after Calculate and Clear (the probe
#             stops itself there);
#   window:   the program on an X server of its own (with_xvfb.sh), the key typed through
#             the server, after Calculate and Clear;
#   cli:      the command line at its end (a preload stops it there), for each command that
#             takes a secret.
# The programs are undumpable: their memory takes root to read, so a user who is not root
# runs this in a user namespace of its own, where the programs it starts are its to read.
# Usage: key_memory_test.sh MEMORY_SCAN headless PROBE
#        key_memory_test.sh MEMORY_SCAN window BLOCKWRIGHT
#        key_memory_test.sh MEMORY_SCAN cli BLOCKWRIGHT_CLI STOP_AT_EXIT
set -euo pipefail
if [ "$(id -u)" -ne 0 ] && [ -z "${BLOCKWRIGHT_IN_NAMESPACE:-}" ]; then
  BLOCKWRIGHT_IN_NAMESPACE=1 exec unshare --user --map-root-user "$0" "$@"
fi
test_name="key_memory_test ($2)"
source "$(dirname "$0")/x11_wait.sh"
scan=$(realpath "$1") mode=$2
shift 2
folder=$(mktemp -d)
trap 'kill -CONT ${program_pid:-} 2>/dev/null || true; kill ${program_pid:-} 2>/dev/null || true; rm -rf "$folder"' EXIT

hex() { od -An -N"$1" -tx1 /dev/urandom | tr -d ' \n' | tr a-f A-F; }
stopped() { [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)" = T ]; }
# scan WHEN SECRET...: once the program has stopped, reads its memory and lets it go on.
scan() {
  local when=$1 found=0
  shift
  wait_until "the program to stop $when" stopped "$program_pid"
  "$scan" "$program_pid" "$@" >"$folder/scan" || found=$?
  kill -CONT "$program_pid"
  [ "$found" -eq 0 ] || { cat "$folder/scan" >&2; fail "traces of a secret $when"; }
  echo "$test_name: $when: $(tail -n 1 "$folder/scan")"
}
ends_well() {
  program_ends "end of the program $1"
  [ "$program_status" -eq 0 ] || fail "the program ended with status $program_status $1"
}

case $mode in
headless)
  key=$(hex 24)
  program_log=$folder/log
  "$1" <<<"$key" >"$program_log" 2>&1 &
  program_pid=$!
  scan "after Clear" "key=$key"
  ends_well "after Clear"
  grep -q '^result [0-9A-F]\{16\}$' "$program_log" || fail "Calculate gave no result"
  ;;

window)
  key=$(hex 16)  # Double, the start's choice: K1 K2 K1
  export QT_QPA_PLATFORM=xcb
  program_log=$folder/log
  "$1" >"$program_log" 2>&1 &
  program_pid=$!
  selection() { xclip -o -selection primary 2>/dev/null; }
  selected() { [ "$(selection)" = "$1" ]; }
  not_selected() { ! selected "$1"; }
  wait_until "the main window" visible_window '^Blockwright$'
  window=$waited
  synced "the focus on the main window" windowfocus "$window"
  # The tab stops: Clear (the focus at the start), Exit, Calculate, Result once it is
  # enabled, Key, Data, the two error lines. Enter in Data calculates; the key, selected
  # in Key after it, is the X selection once the program has taken every key before.
  xdotool key --delay 50 Tab Tab Tab
  xdotool type --delay 20 "$key"
  xdotool key Tab
  xdotool type --delay 20 5468652071756663
  xdotool key Return shift+Tab End shift+Home
  wait_until "the key selected after Calculate" selected "$key"
  # Back to Clear past Result, Calculate and Exit; Clear takes the selection with the key.
  # Then in Data a text selected of the test's own: once it is the selection, Clear is over.
  xdotool key --delay 50 shift+Tab shift+Tab shift+Tab shift+Tab Return
  wait_until "the X selection to lose the key after Clear" not_selected "$key"
  xdotool key --delay 50 Tab Tab Tab Tab
  xdotool type --delay 20 00
  xdotool key End shift+Home
  wait_until "a text of the test's own selected in Data" selected 00
  kill -STOP "$program_pid"
  scan "after Clear" "key=$key"
  xdotool key Escape
  ends_well "after Esc"
  ;;

cli)
  cli=$1 stop_at_exit=$(realpath "$2")
  # cli_scanned WHAT INPUT SECRET... -- ARGUMENT...: the command line with these arguments
  # and INPUT as its standard input, its memory read at its end.
  cli_scanned() {
    local what=$1 input=$2 secrets=()
    shift 2
    while [ "$1" != -- ]; do
      secrets+=("$1")
      shift
    done
    shift
    program_log=$folder/errors
    LD_PRELOAD=$stop_at_exit "$cli" "$@" <"$input" >"$folder/output" 2>"$program_log" &
    program_pid=$!
    scan "at the end of $what" "${secrets[@]}"
    ends_well "at the end of $what"
    [ -s "$folder/output" ] || fail "$what printed nothing"
  }
  xor() { printf '%016X%016X' $((0x${1:0:16} ^ 0x${2:0:16})) $((0x${1:16:16} ^ 0x${2:16:16})); }

  key=$(hex 24) double=$(hex 16)
  echo "$key" >"$folder/key"
  echo "$double" >"$folder/double"
  printf '%s\n' "$(hex 8)" "$(hex 16)" >"$folder/data"
  cli_scanned "a calculation, the key from a file" "$folder/data" "key=$key" -- \
    --triple --key-file "$folder/key"
  { echo "$key" && cat "$folder/data"; } >"$folder/key-and-data"
  cli_scanned "a calculation, the key from standard input" "$folder/key-and-data" \
    "key=$key" -- --triple --cbc --key-file -
  cli_scanned "kcv" /dev/null "key=$key" -- kcv --key-file "$folder/key"
  cli_scanned "mac" "$folder/data" "key=$double" -- mac --algorithm 3 --key-file "$folder/double"

  pin=$(od -An -N6 -tu1 /dev/urandom | tr -d ' \n' | cut -c1-12)
  pan=4$(od -An -N8 -tu1 /dev/urandom | tr -d ' \n' | cut -c1-15)
  clear_block=$("$cli" pinblock --pan "$pan" <<<"$pin")
  echo "$pin" >"$folder/pin"
  cli_scanned "pinblock" "$folder/pin" "key=$double" "text=$pin" "text=$clear_block" -- \
    pinblock --pan "$pan" --key-file "$folder/double"

  first=$(hex 16) second=$(hex 16)
  printf '%s\n' "$first" "$second" >"$folder/components"
  cli_scanned "combine" "$folder/components" "key=$first" "key=$second" \
    "key=$(xor "$first" "$second")" -- combine
  ;;
esac
echo "$test_name: all pass"
