#!/usr/bin/env bash
# Upgrades through Wine's msiexec, as an administrator deploys releases one after another:
# this release, then one with its last version field raised, then one with its third. After
# each, one entry among the installed programs, and the installed command line is the newer
# one; an older release (older in its last field, which Windows Installer does not compare
# itself, and in its third) is then refused and changes nothing; the uninstall leaves no file,
# shortcut or registry key of the product. Then all of it again in a folder of one's own,
# given to the first install alone: the upgrades keep to it.
# Usage: windows_msi_upgrade_test.sh WINE_RUN PREFIX MSI CODE MSI CODE MSI CODE (oldest first)
set -euo pipefail
wine_run=$1
export BLOCKWRIGHT_WINEPREFIX=$2 WINEPREFIX=$2
shift 2
msis=("$1" "$3" "$5") codes=("$2" "$4" "$6")

fail() { echo "windows_msi_upgrade_test: $*" >&2; exit 1; }
wine() { "$wine_run" "$@" </dev/null; }
windows_path() { echo "Z:${1//\//\\}"; }
version_of() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^BlockwrightVersion\t//p'; }

drive=$WINEPREFIX/drive_c
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Blockwright.lnk"
  "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Blockwright.lnk")

remove_all() {
  for code in "${codes[@]}"; do wine msiexec /x "$code" /qn >/dev/null 2>&1 || true; done
  rm -rf "$drive/Tools"
}

# installed_only N FOLDER: the release N alone has an entry, and FOLDER (a Windows path)
# holds its command line, whose --version is release N's.
installed_only() {
  local n=$1 folder=$2 i entries=()
  for i in 0 1 2; do
    if wine reg query "$uninstall\\${codes[$i]}" >/dev/null 2>&1; then entries+=("$i"); fi
  done
  [ "${entries[*]}" = "$n" ] ||
    fail "after release $((n + 1)): the entries of releases (from 0) ${entries[*]:-none}"
  local said
  said=$(wine "$folder\\blockwright-cli.exe" --version | tr -d '\r' | head -n 1)
  [ "$said" = "blockwright-cli $(version_of "${msis[$n]}")" ] ||
    fail "after release $((n + 1)): $folder\\blockwright-cli.exe says '$said'"
}

nothing_left() {
  local folder=$1 code
  for code in "${codes[@]}"; do
    ! wine reg query "$uninstall\\$code" >/dev/null 2>&1 || fail "the entry $code is still there"
  done
  [ ! -e "$folder" ] || fail "$folder is still there: $(ls "$folder")"
  [ ! -e "${shortcuts[0]}" ] && [ ! -e "${shortcuts[1]}" ] || fail "a shortcut is still there"
  ! wine reg query 'HKLM\Software\Quillmere\Blockwright' >/dev/null 2>&1 ||
    fail "the product's registry key is still there"
}

# round FOLDER UNIX_FOLDER [PROPERTY...]: the three releases in turn, the first with the
# properties given, the second with the basic user interface (a progress bar alone, /qb)
# and the others silent, then the refused downgrade, then the uninstall.
round() {
  local folder=$1 unix_folder=$2 n
  local uis=(/qn /qb /qn)
  shift 2
  for n in 0 1 2; do
    wine msiexec /i "$(windows_path "${msis[$n]}")" "${uis[$n]}" "$@" ||
      fail "release $((n + 1)) ended with status $?"
    installed_only "$n" "$folder"
    set --  # the properties are the first install's alone
    if [ "$n" = 1 ]; then
      if wine msiexec /i "$(windows_path "${msis[0]}")" /qn; then
        fail "release 1 was taken over release 2"
      fi
      installed_only 1 "$folder"
    fi
  done
  if wine msiexec /i "$(windows_path "${msis[0]}")" /qn; then
    fail "release 1 was taken over release 3"
  fi
  installed_only 2 "$folder"
  wine msiexec /x "${codes[2]}" /qn || fail "msiexec /x ended with status $?"
  nothing_left "$unix_folder"
}

remove_all  # what a run that stopped half-way left
round 'C:\Program Files\Blockwright' "$drive/Program Files/Blockwright"
round 'C:\Tools\Blockwright' "$drive/Tools/Blockwright" 'INSTALLDIR=C:\Tools\Blockwright\'
[ ! -e "$drive/Program Files/Blockwright" ] || fail "an upgrade went into Program Files"
rm -rf "$drive/Tools"
echo "windows_msi_upgrade_test: three releases upgraded in turn, twice, and removed"
