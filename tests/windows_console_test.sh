#!/usr/bin/env bash
# What the command line writes to a console, under Wine: a message naming a file whose name
# is not ASCII, read back from the console's screen, shows that name, and the results stand
# on it too (from both streams, in the order written).
# Usage: windows_console_test.sh WINE_RUN PREFIX CONSOLE_PROBE BLOCKWRIGHT_CLI
set -euo pipefail
wine_run=$1
export BLOCKWRIGHT_WINEPREFIX=$2 LC_ALL=C.UTF-8
probe=$3 cli=$4
fail() { echo "windows_console_test: $*" >&2; exit 1; }

status=0
shown=$("$wine_run" "$probe" "$cli" check 'Zürich-€.tsv' </dev/null) || status=$?
expected='blockwright-cli: error: cannot read the known-answer file Zürich-€.tsv: No such file or directory
0 passed, 0 failed, 1 file not read'
[ "$shown" = "$expected" ] || fail "the console showed:
$shown"
[ "$status" = 2 ] || fail "the program ended with status $status"
echo "windows_console_test: the console shows the name as it is"
