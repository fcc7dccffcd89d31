#!/usr/bin/env bash
# The zip as a Windows user unpacks it: the four files in one folder and nothing else, and
# the command line from the unpacked folder, under Wine, right on a published vector.
# Usage: windows_zip_test.sh WINE_RUN PREFIX ZIP
set -euo pipefail
wine_run=$1
export BLOCKWRIGHT_WINEPREFIX=$2
zip=$3
fail() { echo "windows_zip_test: $*" >&2; exit 1; }

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked" || fail "cannot unpack $zip"
folder=$unpacked/$(basename "$zip" .zip)
listed=$(cd "$unpacked" && find . -type f | sort | tr '\n' ' ')
expected="./$(basename "$folder")/LICENSE.txt ./$(basename "$folder")/README.txt "
expected+="./$(basename "$folder")/blockwright-cli.exe ./$(basename "$folder")/blockwright.exe "
[ "$listed" = "$expected" ] || fail "the zip holds $listed"

# FIPS 81, appendix B, the ECB example.
result=$("$wine_run" "$folder/blockwright-cli.exe" --single -k 0123456789ABCDEF 4E6F772069732074 \
  </dev/null | tr -d '\r')
[ "$result" = 3FA40E8A984D4815 ] || fail "the unpacked command line gave '$result'"
echo "windows_zip_test: unpacked, whole, and right"
