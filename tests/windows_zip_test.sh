#!/usr/bin/env bash
# The zip as a Windows user unpacks it: the five files in one folder and nothing else, its
# text files with CR LF line ends, SHA256SUMS that checks them all, README.txt's version the
# one the command line says, and the command line from the unpacked folder, under Wine,
# right on a published vector.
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
expected=""
for file in LICENSE.txt README.txt SHA256SUMS blockwright-cli.exe blockwright.exe; do
  expected+="./$(basename "$folder")/$file "
done
[ "$listed" = "$expected" ] || fail "the zip holds $listed"

for file in LICENSE.txt README.txt SHA256SUMS; do
  lines=$(wc -l <"$folder/$file")
  crlf=$(grep -c $'\r$' "$folder/$file" || true)
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] ||
    fail "$file: $((lines - crlf)) of $lines lines do not end in CR LF"
done
listed_sums=$(tr -d '\r' <"$folder/SHA256SUMS" | awk '{print $2}' | sort | tr '\n' ' ')
[ "$listed_sums" = "LICENSE.txt README.txt blockwright-cli.exe blockwright.exe " ] ||
  fail "SHA256SUMS lists $listed_sums"
(cd "$folder" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"

said=$("$wine_run" "$folder/blockwright-cli.exe" --version </dev/null | tr -d '\r' | head -n 1)
grep -qx "Version ${said#blockwright-cli }." <(tr -d '\r' <"$folder/README.txt") ||
  fail "README.txt does not give the version that --version says ($said)"

# FIPS 81, appendix B, the ECB example.
result=$("$wine_run" "$folder/blockwright-cli.exe" --single -k 0123456789ABCDEF 4E6F772069732074 \
  </dev/null | tr -d '\r')
[ "$result" = 3FA40E8A984D4815 ] || fail "the unpacked command line gave '$result'"
echo "windows_zip_test: unpacked, whole, and right"
