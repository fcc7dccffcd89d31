#!/usr/bin/env bash
# Wine's start, which a heap over the shared user data page (0x7ffe0000) would end: the
# collision made on purpose ends it as it did now and then in the tests, and through
# wine-run, which turns off address randomisation, every start of Wine's loader has its
# heap at the same address, far below that page, from its start to its end.
# Usage: wine_address_space_test.sh WINE_RUN HEAP_PROBE PROGRAM.exe (blockwright-cli.exe)
set -euo pipefail
wine_run=$1 probe=$2 program=$3
fail() { echo "wine_address_space_test: $*" >&2; exit 1; }
page=0x7ffe0000
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The collision: the heap grown over the page before Wine maps it.
status=0
err=$(BLOCKWRIGHT_HEAP_OVER=7ffe1000 LD_PRELOAD=$probe "$wine_run" "$program" --version \
  </dev/null 2>&1 >/dev/null) || status=$?
[ $status -ne 0 ] || fail "Wine started with its heap over the shared user data page"
grep -q "failed to map the shared user data" <<<"$err" ||
  fail "Wine ended with status $status but not for the shared user data: $err"

# Twenty starts as the tests start programs.
runs=20
for _ in $(seq $runs); do
  out=$(BLOCKWRIGHT_HEAP_LOG=$log LD_PRELOAD=$probe "$wine_run" "$program" --version </dev/null)
  grep -q '^blockwright-cli ' <<<"$out" || fail "a start gave '$out'"
done
[ "$(wc -l <"$log")" -ge $runs ] || fail "the probe saw $(wc -l <"$log") ends of Wine's loader in $runs starts"
starts=$(cut -d' ' -f1 "$log" | sort -u)
[ "$(wc -l <<<"$starts")" -eq 1 ] || fail "the heap started at different addresses: $(tr '\n' ' ' <<<"$starts")"
highest=$(cut -d' ' -f2 "$log" | sort | tail -n 1)
margin=$((page - 0x$highest))
[ $margin -ge $((32 << 20)) ] || fail "the heap reached 0x$highest, $margin bytes below $page"
echo "wine_address_space_test: the heap of $runs starts at 0x$starts, at most at 0x$highest," \
  "$((margin >> 20)) MiB below the shared user data"
