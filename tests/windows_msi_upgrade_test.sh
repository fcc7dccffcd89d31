#!/usr/bin/env bash
# Upgrades through Wine's msiexec, as an administrator deploys releases one after another:
# this release, then one with its last version field raised, then one with its third, each
# with both programs built at its version. After each, one entry among the installed
# programs, whose version is the release's, as the installed command line's --version and
# both programs' file versions are; the last release's window starts and ends with Esc; an older release (older in its last field, which Windows Installer does not compare
# itself, and in its third) is then refused and changes nothing; the uninstall leaves no file,
# shortcut or registry key of the product. Then all of it again in a folder of one's own,
# given to the first install alone: the upgrades keep to it.
# Usage: windows_msi_upgrade_test.sh WINE_RUN PREFIX MSI CODE MSI CODE MSI CODE (oldest first)
set -euo pipefail
test_name=windows_msi_upgrade_test
source "$(dirname "$0")/x11_wait.sh"
wine_run=$1
export BLOCKWRIGHT_WINEPREFIX=$2 WINEPREFIX=$2
shift 2
msis=("$1" "$3" "$5") codes=("$2" "$4" "$6")

wine() { "$wine_run" "$@" </dev/null; }
windows_path() { echo "Z:${1//\//\\}"; }
version_of() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^BlockwrightVersion\t//p'; }
# A program's file version (its product version is the same: the other test shows that).
file_version() { "$(dirname "$0")/file_versions.sh" "$1" | cut -d ' ' -f 1; }

drive=$WINEPREFIX/drive_c
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Blockwright.lnk"
  "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Blockwright.lnk")

remove_all() {
  for code in "${codes[@]}"; do wine msiexec /x "$code" /qn >/dev/null 2>&1 || true; done
  rm -rf "$drive/Tools"
}

# installed_only N FOLDER UNIX_FOLDER: the release N alone has an entry, which shows its
# version, and FOLDER (a Windows path, UNIX_FOLDER on this side) holds its programs: the
# command line's --version and both file versions are release N's.
installed_only() {
  local n=$1 folder=$2 unix_folder=$3 i entries=() version
  version=$(version_of "${msis[$n]}")
  for i in 0 1 2; do
    if wine reg query "$uninstall\\${codes[$i]}" >/dev/null 2>&1; then entries+=("$i"); fi
  done
  [ "${entries[*]}" = "$n" ] ||
    fail "after release $((n + 1)): the entries of releases (from 0) ${entries[*]:-none}"
  wine reg query "$uninstall\\${codes[$n]}" | tr -d '\r' |
    grep -q "DisplayVersion.*REG_SZ.*$version\$" || fail "release $((n + 1)): its entry's version"
  local said
  said=$(wine "$folder\\blockwright-cli.exe" --version | tr -d '\r' | head -n 1)
  [ "$said" = "blockwright-cli $version" ] ||
    fail "after release $((n + 1)): $folder\\blockwright-cli.exe says '$said'"
  for program in blockwright.exe blockwright-cli.exe; do
    [ "$(file_version "$unix_folder/$program")" = "$version" ] ||
      fail "after release $((n + 1)): $program is $(file_version "$unix_folder/$program")"
  done
}

# The installed window starts, shows its dialog, and ends with status 0 on Esc.
window_starts() {
  "$wine_run" "$1\\blockwright.exe" </dev/null >/dev/null 2>&1 &
  program_pid=$!
  watched="the installed window"
  wait_until "the upgraded window" visible_window '^Blockwright$'
  synced "the focus on the upgraded window" windowfocus "$waited"
  xdotool key Escape
  program_ends "the upgraded window's end after Esc"
  [ "$program_status" = 0 ] || fail "the upgraded window ended with status $program_status"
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
    installed_only "$n" "$folder" "$unix_folder"
    set --  # the properties are the first install's alone
    if [ "$n" = 1 ]; then
      if wine msiexec /i "$(windows_path "${msis[0]}")" /qn; then
        fail "release 1 was taken over release 2"
      fi
      installed_only 1 "$folder" "$unix_folder"
    fi
  done
  window_starts "$folder"
  if wine msiexec /i "$(windows_path "${msis[0]}")" /qn; then
    fail "release 1 was taken over release 3"
  fi
  installed_only 2 "$folder" "$unix_folder"
  wine msiexec /x "${codes[2]}" /qn || fail "msiexec /x ended with status $?"
  nothing_left "$unix_folder"
}

remove_all  # what a run that stopped half-way left
round 'C:\Program Files\Blockwright' "$drive/Program Files/Blockwright"
round 'C:\Tools\Blockwright' "$drive/Tools/Blockwright" 'INSTALLDIR=C:\Tools\Blockwright\'
[ ! -e "$drive/Program Files/Blockwright" ] || fail "an upgrade went into Program Files"
rm -rf "$drive/Tools"
echo "windows_msi_upgrade_test: three releases upgraded in turn, twice, and removed"
