# Waiting in the tests that drive a window through the X server, sourced by them. Every wait
# watches for its event itself, as often as the machine lets it: a busy machine makes a test
# slower, never wrong. A ceiling of minutes stops a hang; when it is reached, the test says
# what it was waiting for, what it had seen by then, and what the program printed.
#
# The sourcing test sets `test_name`, and may set `program_pid` (a wait ends at once, with
# the program's status, when the program ends first; `watched` names it if it is not the
# program) and `program_log` (its output).
wait_ceiling=${BLOCKWRIGHT_WAIT_CEILING:-300}
waits_done=()

fail() {
  echo "$test_name: $*" >&2
  if [ ${#waits_done[@]} -gt 0 ]; then
    echo "$test_name: seen before that:" >&2
    printf '  %s\n' "${waits_done[@]}" >&2
  fi
  if [ -n "${program_log:-}" ] && [ -s "$program_log" ]; then
    echo "$test_name: the program printed:" >&2
    cat "$program_log" >&2
  fi
  if [ -n "${DISPLAY:-}" ]; then
    echo "$test_name: the windows on $DISPLAY:" >&2
    xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' >&2 || true
  fi
  exit 1
}

# wait_until WHAT COMMAND...: runs COMMAND until it succeeds. The last thing it printed on
# standard output stays in $waited; a wait that gives up names WHAT and shows that.
wait_until() {
  local what=$1 start=$SECONDS
  shift
  waited=
  until waited=$("$@" 2>/dev/null); do
    if [ -n "${program_pid:-}" ] && ! kill -0 "$program_pid" 2>/dev/null; then
      local status=0
      wait "$program_pid" || status=$?
      program_pid=
      fail "${watched:-the program} ended with status $status while the test waited for $what"
    fi
    if ((SECONDS - start >= wait_ceiling)); then
      fail "gave up after $wait_ceiling s of waiting for $what${waited:+; last seen: $waited}"
    fi
    sleep 0.05
  done
  waits_done+=("$what")
}

# The first visible window whose name matches the pattern, and a pattern that no window
# matches: for wait_until.
visible_window() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
no_window() { ! xdotool search --name "$1" >/dev/null; }

# synced WHAT COMMAND WINDOW [ARGUMENTS...]: one of xdotool's own waits (a window focused,
# minimised, moved: `xdotool COMMAND --sync WINDOW ...`), with the ceiling.
synced() {
  local what=$1 command=$2
  shift 2
  timeout "$wait_ceiling" xdotool "$command" --sync "$@" >/dev/null 2>&1 ||
    fail "gave up after $wait_ceiling s of waiting for $what"
  waits_done+=("$what")
}

# program_ends WHAT: waits until the program has ended; its exit status in $program_status.
process_gone() { ! kill -0 "$1" 2>/dev/null; }
program_ends() {
  local pid=$program_pid
  program_pid=
  wait_until "$1" process_gone "$pid"
  program_status=0
  wait "$pid" || program_status=$?
}
