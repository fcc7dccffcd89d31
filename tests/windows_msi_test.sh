#!/usr/bin/env bash
# The installer under Wine's msiexec, as an IT department deploys it: installed silently,
# its files, Start menu shortcut and entry among the installed programs found (its version
# the one that --version and both programs' file versions say, its size set), the installed
# command line run on a published vector, then uninstalled silently with nothing left.
# Usage: windows_msi_test.sh WINE_RUN PREFIX MSI PRODUCT_CODE
set -euo pipefail
wine_run=$1
export BLOCKWRIGHT_WINEPREFIX=$2 WINEPREFIX=$2
msi=$3 product=$4

fail() { echo "windows_msi_test: $*" >&2; exit 1; }
file_versions() { "$(dirname "$0")/file_versions.sh" "$1"; }
wine() { "$wine_run" "$@" </dev/null; }

drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/Blockwright"
# The Start menu for every user, where Windows puts a per-machine install's shortcut; Wine's
# installer puts it in the installing user's own Start menu instead.
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Blockwright.lnk"
  "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Blockwright.lnk")
# The icon of the entry among the installed programs, which the installer keeps.
icon="$drive/windows/Installer/$product/blockwright.ico"
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
msi_path="Z:${msi//\//\\}"

# A run before this one that stopped half-way leaves nothing for this one to find.
wine msiexec /x "$product" /qn >/dev/null 2>&1 || true

wine msiexec /i "$msi_path" /qn || fail "msiexec /i ended with status $?"

for file in blockwright.exe blockwright-cli.exe README.txt LICENSE.txt; do
  [ -f "$installed/$file" ] || fail "no $file in Program Files\\Blockwright"
done
[ -f "${shortcuts[0]}" ] || [ -f "${shortcuts[1]}" ] || fail "no Start menu shortcut"
[ -f "$icon" ] || fail "no icon kept for the entry among the installed programs"
registered=$(wine reg query "$entry" 2>/dev/null | tr -d '\r') || fail "no uninstall entry $entry"
# The entry shows the release's version, as the installed command line's --version and both
# programs' file and product versions say it, and the size the package says (Windows writes
# it as EstimatedSize, Wine as Size; the package writes EstimatedSize itself for Wine).
version=$(wine 'C:\Program Files\Blockwright\blockwright-cli.exe' --version | tr -d '\r' |
  sed -n '1s/^blockwright-cli //p')
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version says '$version'"
for program in blockwright.exe blockwright-cli.exe; do
  [ "$(file_versions "$installed/$program")" = "$version $version" ] ||
    fail "$program's file and product versions are $(file_versions "$installed/$program"), not $version"
done
size=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ARPSIZE\t//p')
kib=$(printf '0x%x' "$size")
for value in "DisplayName.*Blockwright" "Publisher.*Quillmere" "DisplayVersion.*REG_SZ.*$version\$" \
  "UninstallString.*MsiExec.exe /X$product" "HelpLink.*https://quillmere.example/blockwright/" \
  'InstallLocation.*C:\\Program Files\\Blockwright' "Size.*$size" "EstimatedSize.*REG_DWORD.*$kib\$" \
  'DisplayIcon.*C:\\Program Files\\Blockwright\\blockwright.exe,0'; do
  grep -q "$value" <<<"$registered" || fail "the uninstall entry lacks $value: $registered"
done

# FIPS 81, appendix B, the ECB example, through the installed program.
result=$(wine 'C:\Program Files\Blockwright\blockwright-cli.exe' --single -k 0123456789ABCDEF \
  4E6F772069732074 | tr -d '\r')
[ "$result" = 3FA40E8A984D4815 ] || fail "the installed command line gave '$result'"

wine msiexec /x "$product" /qn || fail "msiexec /x ended with status $?"
[ ! -e "$installed" ] || fail "Program Files\\Blockwright is still there: $(ls "$installed")"
[ ! -e "${shortcuts[0]}" ] && [ ! -e "${shortcuts[1]}" ] || fail "the shortcut is still there"
[ ! -e "$icon" ] || fail "the entry's icon is still there"
! wine reg query "$entry" >/dev/null 2>&1 || fail "the uninstall entry is still there"
! wine reg query 'HKLM\Software\Quillmere\Blockwright' >/dev/null 2>&1 ||
  fail "the shortcut's registry value is still there"
echo "windows_msi_test: installed, used and removed"
