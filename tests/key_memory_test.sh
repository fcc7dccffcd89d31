#!/usr/bin/env bash
# No trace of a key in a program's memory once the program is done with it: not its hex
# text, not a key's bits or permuted choice 1, in either case, in 8-bit text or UTF-16
# (memory_scan). Each run takes fresh random secrets, given through the keyboard, a file or
# standard input, never an argument, and the whole memory is read from outside:
#   headless: the window on the in-memory desktop, after Calculate and Clear (the probe
#             stops itself there);
#   window:   the program on an X server of its own (with_xvfb.sh), the key typed through
#             the server, after Calculate and Clear, under glibc's malloc checking;
#   wine-window: the Windows program under Wine, the keys typed through the X server, after
#             Calculate and Clear;
#   cli:      the command line at its very end (memory_scan --at-exit stops it as the kernel
#             ends it), for each command that takes a secret, with the keys it derives; and
#             a batch ended by a signal.
# The programs are undumpable: their memory takes root to read, so a user who is not root
# runs this in a user namespace of its own, where the programs it starts are its to read.
# Usage: key_memory_test.sh MEMORY_SCAN headless PROBE
#        key_memory_test.sh MEMORY_SCAN window BLOCKWRIGHT
#        key_memory_test.sh MEMORY_SCAN wine-window WINE_RUN BLOCKWRIGHT_EXE
#        key_memory_test.sh MEMORY_SCAN cli BLOCKWRIGHT_CLI [RUNNER]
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
  # Under glibc's own malloc checking, which the program's erasing of freed blocks keeps:
  # the run is the same, and clean.
  debug_malloc=$(ls /usr/lib/*/libc_malloc_debug.so.0 2>/dev/null | head -n 1)
  GLIBC_TUNABLES=glibc.malloc.check=3 LD_PRELOAD=$debug_malloc "$1" >"$program_log" 2>&1 &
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

wine-window)
  # The Windows program under Wine: a first key typed into Key, then a second typed over it
  # (the first goes to the edit's undo buffer), Calculate, Clear; then the memory of the
  # Wine process that runs it.
  first=$(hex 16) key=$(hex 16)
  program_log=$folder/log
  "$@" >"$program_log" 2>&1 &
  program_pid=$!
  placeholder="nothing copied yet"
  copied_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
  copy_of() { xclip -o -selection clipboard 2>/dev/null | grep -v "^$placeholder\$"; }
  wait_until "the main window" visible_window '^Blockwright$'
  window=$waited
  synced "the focus on the main window" windowfocus "$window"
  printf %s "$placeholder" | xclip -i -selection clipboard
  # The focus starts on Clear; Tab goes to Exit, Calculate, then Key (Result is disabled).
  xdotool key --delay 50 Tab Tab Tab
  xdotool type --delay 20 "$first"
  xdotool key End shift+Home
  xdotool type --delay 20 "$key"
  xdotool key Tab
  xdotool type --delay 20 5468652071756663
  xdotool key Return shift+Tab shift+Tab End shift+Home ctrl+c
  wait_until "the result copied after Calculate" copy_of
  # From Result back to Clear (Calculate, Exit, Clear), pressed; then a text of the test's
  # own copied from Data: once it is on the clipboard, Clear is over.
  xdotool key --delay 50 shift+Tab shift+Tab shift+Tab space
  printf %s "$placeholder" | xclip -i -selection clipboard
  xdotool key --delay 50 Tab Tab Tab Tab
  xdotool type --delay 20 00
  xdotool key End shift+Home ctrl+c
  wait_until "a text of the test's own copied from Data" copied_is 00
  # The Wine process of the program: Wine's loader, running blockwright.exe.
  wine_process() {
    local pid
    for pid in $(pgrep -f -i 'blockwright\.exe'); do
      case $(readlink "/proc/$pid/exe" 2>/dev/null) in */wine64* | */wine-preloader* | */wine64-preloader*) echo "$pid" && return 0 ;; esac
    done
    return 1
  }
  wait_until "the Wine process of the program" wine_process
  found=0
  "$scan" "$waited" "key=$first" "key=$key" >"$folder/scan" || found=$?
  [ "$found" -eq 0 ] || { cat "$folder/scan" >&2; fail "traces of a key after Clear"; }
  echo "$test_name: after Clear: $(tail -n 1 "$folder/scan")"
  xdotool key Escape
  ends_well "after Esc"
  ;;

cli)
  # The command line, or the command that runs it (scripts/wine-run blockwright-cli.exe).
  cli=("$@")
  windows=; case ${cli[-1]} in *.exe) windows=1 ;; esac
  # Its output as text to compare: without the CR of Windows' line ends.
  run_cli() { "${cli[@]}" "$@" | tr -d '\r'; }
  # split_secrets SECRET... -- ARGUMENT...: the secrets into the array secrets, the
  # arguments after them into arguments.
  split_secrets() {
    secrets=() arguments=()
    while [ "$1" != -- ]; do
      secrets+=("$1")
      shift
    done
    shift
    arguments=("$@")
  }
  # cli_scanned WHAT INPUT SECRET... -- ARGUMENT...: the command line with these arguments
  # and INPUT as its standard input, its memory read at its very end: as the kernel ends the
  # process, after its last system call (memory_scan --at-exit, through ptrace).
  cli_scanned() {
    local what=$1 input=$2 found=0
    shift 2
    split_secrets "$@"
    if [ -n "$windows" ]; then
      # The program stops itself before Wine starts, the scan attaches to it stopped and
      # follows it through Wine's loader to its end, and only then does it go on: however
      # soon it ends, it ends traced.
      sh -c 'kill -STOP $$ && exec "$@"' sh "${cli[@]}" "${arguments[@]}" <"$input" \
        >"$folder/output" 2>"$folder/errors" &
      local program=$! status=0
      stopped() { grep -q '^State:[[:space:]]*T' "/proc/$program/status"; }
      wait_until "the Windows program of $what stopped before its start" stopped
      "$scan" --attach-at-exit "$program" "${secrets[@]}" >"$folder/scan" 2>&1 &
      local scanner=$!
      attached() { grep -q '^memory_scan: attached$' "$folder/scan"; }
      wait_until "the scan attached to $what" attached
      kill -CONT "$program"
      wait "$scanner" || found=$?
      wait "$program" || status=$?
      cat "$folder/scan" >>"$folder/output"
      echo "memory_scan: the program ended with status $status" >>"$folder/output"
    else
      "$scan" --at-exit "${secrets[@]}" -- "${cli[@]}" "${arguments[@]}" <"$input" >"$folder/output" \
        2>"$folder/errors" || found=$?
    fi
    [ "$found" -eq 0 ] || { cat "$folder/output" "$folder/errors" >&2; fail "traces of a secret at the end of $what"; }
    # 1 is a result that says no (a key of even parity), as parity's may.
    grep -q '^memory_scan: the program ended with status [01]$' "$folder/output" ||
      { cat "$folder/output" "$folder/errors" >&2; fail "$what did not end well"; }
    [ "$(grep -vc '^memory_scan: ' "$folder/output")" -gt 0 ] || fail "$what printed nothing"
    echo "$test_name: at the end of $what: $(grep 'trace(s)' "$folder/output")"
  }
  # signalled WHAT SIGNAL SECRET... -- ARGUMENT...: a batch, its data lines from a pipe that
  # stays open, ended by SIGNAL once it has given its first result; its memory read as the
  # signal ends it.
  signalled() {
    local what=$1 signal=$2 found=0
    shift 2
    split_secrets "$@"
    rm -f "$folder/data-pipe" "$folder/pid"
    mkfifo "$folder/data-pipe"
    "$scan" --at-exit --pid-file "$folder/pid" "${secrets[@]}" -- "${cli[@]}" "${arguments[@]}" \
      <"$folder/data-pipe" >"$folder/output" 2>"$folder/errors" &
    local scanner=$!
    exec 7>"$folder/data-pipe"
    echo "$(hex 8)" >&7
    first_result() { grep -q '^[0-9A-F]\{16\}$' "$folder/output"; }
    wait_until "the first result of $what" first_result
    kill "-$signal" "$(cat "$folder/pid")"
    wait "$scanner" || found=$?
    exec 7>&-
    [ "$found" -eq 0 ] || { cat "$folder/output" "$folder/errors" >&2; fail "traces of a secret after $what"; }
    grep -q "^memory_scan: the program ended by signal $(kill -l "$signal")\$" "$folder/output" ||
      { cat "$folder/output" >&2; fail "$what did not end by SIG$signal"; }
    echo "$test_name: after $what: $(grep 'trace(s)' "$folder/output")"
  }
  xor() { printf '%016X%016X' $((0x${1:0:16} ^ 0x${2:0:16})) $((0x${1:16:16} ^ 0x${2:16:16})); }
  digits() { od -An -N"$1" -tu1 /dev/urandom | tr -d ' \n' | cut -c1-"$1"; }

  key=$(hex 24) double=$(hex 16)
  echo "$key" >"$folder/key"
  echo "$double" >"$folder/double"
  printf '%s\n' "$(hex 8)" "$(hex 16)" >"$folder/data"
  cli_scanned "a calculation, the key from a file" "$folder/data" "key=$key" -- \
    --triple --key-file "$folder/key"
  { echo "$key" && cat "$folder/data"; } >"$folder/key-and-data"
  cli_scanned "a calculation, the key from standard input" "$folder/key-and-data" \
    "key=$key" -- --triple --cbc --key-file -
  # A signal's end is POSIX's; on Windows Ctrl+C ends the tool at once.
  if [ -z "$windows" ]; then
    for signal in TERM INT HUP; do
      signalled "a batch ended by SIG$signal" "$signal" "key=$key" -- --triple --key-file "$folder/key"
    done
  fi
  cli_scanned "kcv" /dev/null "key=$key" -- kcv --key-file "$folder/key"
  cli_scanned "parity" /dev/null "key=$double" -- parity --fix --key-file "$folder/double"
  cli_scanned "mac" "$folder/data" "key=$double" -- mac --algorithm 3 --key-file "$folder/double"

  pin=$(digits 12)
  pan=4$(digits 15)
  clear_block=$(run_cli pinblock --pan "$pan" <<<"$pin")
  echo "$pin" >"$folder/pin"
  cli_scanned "pinblock" "$folder/pin" "key=$double" "text=$pin" "text=$clear_block" -- \
    pinblock --pan "$pan" --key-file "$folder/double"

  first=$(hex 16) second=$(hex 16)
  printf '%s\n' "$first" "$second" >"$folder/components"
  cli_scanned "combine" "$folder/components" "key=$first" "key=$second" \
    "key=$(xor "$first" "$second")" -- combine

  # generate: the components it writes to files of their own, which the scan reads as it
  # runs (they are made by the program), found nowhere in its memory at its end.
  cli_scanned "generate --components 3 --out" /dev/null \
    "keyfile=$folder/made.1" "keyfile=$folder/made.2" "keyfile=$folder/made.3" -- \
    generate --triple --components 3 --out "$folder/made"

  # DUKPT: the BDK, and each key derived from it for this KSN.
  ksn=FFFF$(hex 5)E0000$(( $(od -An -N1 -tu1 /dev/urandom) % 8 + 1 ))
  derived=()
  for use in ipek key pin mac mac-response data data-response; do
    derived+=("key=$(run_cli dukpt --derive "$use" --ksn "$ksn" --key-file "$folder/double")")
  done
  cli_scanned "dukpt" /dev/null "key=$double" "${derived[@]}" -- \
    dukpt --ksn "$ksn" --key-file "$folder/double"
  cli_scanned "dukpt --derive pin" /dev/null "key=$double" "${derived[2]}" -- \
    dukpt --derive pin --ksn "$ksn" --key-file "$folder/double"
  pin_key=${derived[2]#key=}
  cli_scanned "pinblock under a DUKPT key" "$folder/pin" "key=$double" "key=$pin_key" \
    "text=$pin" "text=$clear_block" -- pinblock --pan "$pan" --ksn "$ksn" --key-file "$folder/double"

  # A key block: the wrapped key read from standard input, then unwrapped again.
  wrapped_key=$(hex 16)
  echo "$wrapped_key" >"$folder/wrapped-key"
  cli_scanned "keyblock --wrap" "$folder/wrapped-key" "key=$double" "key=$wrapped_key" -- \
    keyblock --wrap --usage P0 --key-file "$folder/double"
  block=$(run_cli keyblock --wrap --usage P0 --key-file "$folder/double" <"$folder/wrapped-key")
  block=${block%% *}  # the block, without its key's check value beside it
  cli_scanned "keyblock --unwrap" /dev/null "key=$double" "key=$wrapped_key" -- \
    keyblock --unwrap "$block" --key-file "$folder/double"

  # EMV: the issuer master key, the ICC master key and the session key made of it.
  emv_pan=5$(digits 15)
  master=$(run_cli emv --pan "$emv_pan" --key-file "$folder/double")
  session=$(run_cli emv --pan "$emv_pan" --atc 0001 --key-file "$folder/double")
  cli_scanned "emv" "$folder/data" "key=$double" "key=$master" "key=$session" -- \
    emv --pan "$emv_pan" --atc 0001 "$(hex 16)" --key-file "$folder/double"

  # The card values: the CVK, the PVK and the PINs they take.
  cli_scanned "cvv" /dev/null "key=$double" -- \
    cvv --pan "$pan" --expiry 2912 --service-code 101 --key-file "$folder/double"
  pvv_pin=$(digits 4)
  echo "$pvv_pin" >"$folder/pvv-pin"
  # The PVV's parameter: 11 digits of the PAN, the PVKI, the PIN.
  cli_scanned "pvv" "$folder/pvv-pin" "key=$double" "text=${pan: -12:11}1$pvv_pin" -- \
    pvv --pan "$pan" --pvki 1 --key-file "$folder/double"
  cli_scanned "ibm3624" "$folder/pvv-pin" "key=$double" -- \
    ibm3624 --pan "$pan" --offset --key-file "$folder/double"
  ;;
esac
echo "$test_name: all pass"
