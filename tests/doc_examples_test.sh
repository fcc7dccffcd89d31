#!/usr/bin/env bash
# Every example of the README, of the pages of doc/ beside it (each linked from the README)
# and of the command line's manual page gives the output shown: each "$ COMMAND" line (with
# its continuation lines) of their sh blocks and of the manual page's EXAMPLES runs in a
# folder holding the files the examples name, with blockwright-cli on the PATH, standard
# output and standard error together as a terminal shows them; the lines shown after it are
# what it must print. A shown line "..." (indented or not) stands for lines left out: any
# number of them.
# Usage: doc_examples_test.sh README MANPAGE DATA_FOLDER COMMAND..., where COMMAND is the
# tool, or the tool run through another (scripts/wine-run blockwright-cli.exe).
set -euo pipefail
readme=$(realpath "$1") manpage=$(realpath "$2") data=$(realpath "$3")
shift 3
[ -e "$1" ] && set -- "$(realpath "$1")" "${@:2}"  # the examples run in a folder of their own
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# The tool as the examples call it.
mkdir "$folder/bin" "$folder/work"
{
  echo '#!/bin/sh'
  printf 'exec'
  printf ' %q' "$@"
  echo ' "$@"'
} >"$folder/bin/blockwright-cli"
chmod +x "$folder/bin/blockwright-cli"

# The files the examples name: the three-key example of NIST SP 800-67, FIPS 81's CBC
# message and its first block, two components of odd parity of the README's key, a PIN, a
# BDK, the published vectors.
cd "$folder/work"
echo 0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123 >key.txt
printf '%s\n' 4E6F77206973207468652074696D6520666F7220616C6C20 4E6F772069732074 >messages.txt
printf '%s\n' 1010101010101010FEFEFEFEFEFEFEFE 1032547698BADCFE0123456789ABCDEF >components.txt
echo 1234 >pin.txt
echo 0123456789ABCDEFFEDCBA9876543210 >bdk.txt  # X9.24-1's BDK, also the README's card keys
mkdir -p tests/data
cp "$data/des_kat.tsv" tests/data/des_kat.tsv
cp "$data/des_kat.tsv" vectors.tsv

# Each example as a record: the command, a line of its own, then the lines it shows, and a
# line "@@" after them.
markdown_examples() {  # FILE
  awk '
    /^```sh$/ { inside = 1; next }
    /^```$/ { if (inside && open) print "@@"; inside = open = 0; next }
    !inside { next }
    /^\$ / { if (open) print "@@"; command = substr($0, 3); open = 1
             while (command ~ /\\$/ && (getline more) > 0) command = substr(command, 1, length(command) - 1) more
             print command; next }
    open { print }
  ' "$1"
}
manpage_examples() {
  awk '
    /^\.SH / { examples = ($0 == ".SH EXAMPLES"); next }
    !examples { next }
    /^\.nf$/ { inside = 1; next }
    /^\.fi$/ { if (inside && open) print "@@"; inside = open = 0; next }
    !inside { next }
    { gsub(/\\-/, "-"); gsub(/\\\(aq/, "\047"); gsub(/\\&/, ""); gsub(/\\e/, "\\") }
    /^\$ / { if (open) print "@@"; command = substr($0, 3); open = 1
             while (command ~ /\\$/ && (getline more) > 0) {
               gsub(/\\-/, "-", more); gsub(/\\\(aq/, "\047", more); gsub(/\\e/, "\\", more)
               command = substr(command, 1, length(command) - 1) more
             }
             print command; next }
    open { print }
  '  "$manpage"
}

# matches SHOWN_FILE GOT_FILE: the output is the shown lines, each "..." any number of lines.
matches() {
  awk '
    NR == FNR { shown[++n] = $0; next }
    { got[++m] = $0 }
    END {
      # i: the shown line to match next; a "..." lets lines of the output pass until the
      # shown line after it matches one.
      i = 1; skipping = 0
      for (j = 1; j <= m; ++j) {
        while (i <= n && shown[i] ~ /^ *\.\.\.$/) { skipping = 1; ++i }
        if (i <= n && got[j] == shown[i]) { ++i; skipping = 0; continue }
        if (!skipping) exit 1
      }
      while (i <= n && shown[i] ~ /^ *\.\.\.$/) ++i
      exit i <= n
    }
  ' "$1" "$2"
}

failures=0 examples=0
run_examples() {  # SOURCE: the records on standard input
  local source=$1 command shown line got
  while IFS= read -r command; do
    shown=()
    while IFS= read -r line && [ "$line" != "@@" ]; do shown+=("$line"); done
    examples=$((examples + 1))
    PATH="$folder/bin:$PATH" bash -c "$command" 2>&1 </dev/null | tr -d '\r' >"$folder/got" || true
    printf '%s\n' "${shown[@]}" >"$folder/shown"
    if ! matches "$folder/shown" "$folder/got"; then
      echo "doc_examples_test: $source: \$ $command" >&2
      diff "$folder/shown" "$folder/got" | sed 's/^/  /' >&2 || true
      failures=$((failures + 1))
    fi
  done
}
run_examples README < <(markdown_examples "$readme")
readme_count=$examples
for page in "$(dirname "$readme")"/doc/*.md; do
  run_examples "doc/$(basename "$page")" < <(markdown_examples "$page")
  # Each page is one the README points to.
  grep -q "](doc/$(basename "$page")[)#]" "$readme" || {
    echo "doc_examples_test: the README does not link doc/$(basename "$page")" >&2
    failures=$((failures + 1))
  }
done
pages_count=$((examples - readme_count))
run_examples "the manual page" < <(manpage_examples)
[ "$readme_count" -gt 0 ] && [ "$pages_count" -gt 0 ] &&
  [ "$examples" -gt "$((readme_count + pages_count))" ] ||
  { echo "doc_examples_test: examples found: README $readme_count, doc/ $pages_count," \
      "the manual page $((examples - readme_count - pages_count))" >&2; exit 1; }
[ $failures -eq 0 ] && echo "doc_examples_test: all $examples examples give what they show"
exit $failures
