#!/usr/bin/env bash
# The Windows user's README as the zip holds it: every line ended by CR LF, the version
# filled in, both programs and the exit statuses told, and nothing of building.
# Usage: windows_readme_test.sh README.txt
set -euo pipefail
readme=$1
fail() {
  echo "windows_readme_test: $*" >&2
  exit 1
}
[ -s "$readme" ] || fail "no $readme"
lines=$(wc -l <"$readme")
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lines" -eq "$crlf" ] || fail "$((lines - crlf)) of $lines lines do not end in CR LF"
! grep -q '@[A-Z_]*@' "$readme" || fail "a placeholder is left: $(grep -o '@[A-Z_]*@' "$readme" | head -1)"
for word in blockwright.exe blockwright-cli.exe 'Exit statuses' LICENSE.txt; do
  grep -q "$word" "$readme" || fail "it does not mention $word"
done
# The two packages' list, its version filled in: the lines that go on an entry start where
# the entry's text does.
misaligned=$(tr -d '\r' <"$readme" | awk '
  /^  blockwright-[^ ]+  [^ ]/ { match($0, /^  blockwright-[^ ]+  /); column = RLENGTH; next }
  column && /^ +[^ ]/ { match($0, /^ +/); if (RLENGTH != column) print NR": "$0; next }
  { column = 0 }')
[ -z "$misaligned" ] || fail "lines off their column: $misaligned"
! grep -qiE '\b(cmake|make (run|test|windows)|install-deps|mingw)\b' "$readme" ||
  fail "it tells of building"
