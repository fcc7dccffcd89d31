#!/usr/bin/env bash
# A Windows program's file and product versions, from its version resource's fixed part
# (VS_FIXEDFILEINFO: its signature FEEF04BD, its structure's version, then the file
# version's high and low words and the product version's), as "FILE PRODUCT".
# Usage: file_versions.sh PROGRAM.exe
set -euo pipefail
hex=$(wrestool -x --raw -t 16 "$1" | od -An -v -tx1 | tr -d ' \n')
rest=${hex#*bd04effe}
at=$((${#hex} - ${#rest} - 8))
if [ "$rest" = "$hex" ] || [ $((at % 2)) -ne 0 ]; then
  echo "file_versions: no version resource in $1" >&2
  exit 1
fi
word() {  # the little-endian 32-bit word at byte N after the signature
  local h=${rest:$((2 * $1)):8}
  echo $((16#${h:6:2}${h:4:2}${h:2:2}${h:0:2}))
}
version() { echo "$(($1 >> 16)).$(($1 & 0xFFFF)).$(($2 >> 16)).$(($2 & 0xFFFF))"; }
echo "$(version "$(word 4)" "$(word 8)") $(version "$(word 12)" "$(word 16)")"
