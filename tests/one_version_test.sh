#!/usr/bin/env bash
# One version everywhere: the project's version is the one the command line's --version
# says, the Debian package's changelog names, the metainfo's release and both manual pages
# carry, and, where the page is built, the page's.
# Usage: one_version_test.sh VERSION CLI CHANGELOG METAINFO MANPAGE... [--page INDEX_HTML]
set -euo pipefail
version=$1 cli=$2 changelog=$3 metainfo=$4
shift 4
fail() { echo "one_version_test: $*" >&2; exit 1; }
said() { [ "$2" = "$version" ] || fail "$1 says '$2', not $version"; }

said "--version" "$("$cli" --version | head -n 1 | sed 's/^blockwright-cli //')"
said "$changelog" "$(head -n 1 "$changelog" | sed -n 's/^blockwright (\([^)]*\)).*/\1/p')"
said "$metainfo" "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
while [ $# -gt 0 ]; do
  if [ "$1" = --page ]; then
    said "$2" "$(sed -n 's/.*name="generator" content="Blockwright \([^"]*\)".*/\1/p' "$2")"
    shift 2
    continue
  fi
  said "$1" "$(sed -n '1s/^\.TH [^ ]* [0-9] [^ ]* "Blockwright \([^"]*\)".*/\1/p' "$1")"
  shift
done
echo "one_version_test: $version everywhere"
