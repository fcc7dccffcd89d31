#!/usr/bin/env bash
# The manual pages format without a warning, and the command line's page has a section for
# every subcommand the program lists in its help.
set -euo pipefail
cli=$1 pages=$2
status=0
for page in "$pages"/blockwright.1 "$pages"/blockwright-cli.1; do
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  if [ -n "$warnings" ]; then echo "$page: $warnings" >&2; status=1; fi
done
subcommands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$subcommands" ] || { echo "no subcommands in the help" >&2; exit 1; }
for sub in $subcommands; do
  if ! grep -qx "\.B $sub" "$pages/blockwright-cli.1"; then
    echo "blockwright-cli.1 has no section for $sub" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "manual pages: all pass"
exit $status
