#!/usr/bin/env bash
# The installer as a person double-clicks it, under Wine, driven by the keyboard alone, with
# a picture of each dialog in the tests' pictures (installer-*.png):
# - welcome, licence (Next only once it is accepted), a folder of one's own, progress,
#   finished: installed there, with its entry among the installed programs;
# - the same installer again: it offers to remove the program; Esc asks whether to cancel,
#   No goes back, Remove removes it, finished: nothing left;
# - once more, cancelled at the welcome: the cancelled dialog, and nothing installed.
# The dialogs are found by their captions. The progress dialog lasts a moment (about 60 ms
# here): its picture is taken when the test sees it in time.
# Usage: windows_msi_dialogs_test.sh WINE_RUN PREFIX MSI X11_SNAPSHOT PICTURE_DIR
set -euo pipefail
wine_run=$1
export BLOCKWRIGHT_WINEPREFIX=$2 WINEPREFIX=$2
msi=$3 snapshot=$4 pictures=$5
test_name=windows_msi_dialogs_test
source "$(dirname "$0")/x11_wait.sh"

wine() { "$wine_run" "$@" </dev/null; }
product=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')
drive=$WINEPREFIX/drive_c
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
mkdir -p "$pictures"
program_log=$(mktemp)
export XDG_RUNTIME_DIR=$(mktemp -d)  # Qt's, for the pictures
trap 'rm -rf "$program_log" "$XDG_RUNTIME_DIR"' EXIT

# A run before this one that stopped half-way leaves nothing for this one to find.
wine msiexec /x "$product" /qn >/dev/null 2>&1 || true
rm -rf "$drive/Tools"

start_installer() {
  "$wine_run" msiexec /i "Z:${msi//\//\\}" </dev/null >"$program_log" 2>&1 &
  program_pid=$!
  watched="the installer"
}
# dialog NAME PICTURE: waits for the dialog whose caption ends in NAME ("Blockwright Setup"
# alone for the question), and takes its picture.
dialog() {
  local caption="^Blockwright Setup${1:+: $1}\$"
  wait_until "the dialog '${1:-the question}'" visible_window "$caption"
  dialog_window=$waited
  "$snapshot" "$dialog_window" "$pictures/installer-$2.png" || fail "no picture of '$1'"
}
# ends_with STATUS WHAT: the installer ends with that status.
ends_with() {
  program_ends "the installer's end after $2"
  [ "$program_status" = "$1" ] || fail "the installer ended with status $program_status after $2"
}

# 1. An install into a folder of one's own.
start_installer
dialog Welcome welcome
xdotool key Return  # Next
dialog Licence licence
xdotool key Return  # Next, not taken while the licence is not accepted
xdotool key alt+a   # I accept
dialog Licence licence-accepted
xdotool key Return
dialog Folder folder
xdotool key End shift+Home
xdotool type --delay 20 'C:\Tools\Blockwright\'
dialog Folder folder-typed
xdotool key Return  # Install
progress() { visible_window '^Blockwright Setup: (Working|Finished)$'; }
wait_until "the progress or the end" progress
if [ "$(xdotool getwindowname "$waited" 2>/dev/null)" = "Blockwright Setup: Working" ]; then
  "$snapshot" "$waited" "$pictures/installer-progress.png" 2>/dev/null || true
fi
dialog Finished finished
xdotool key Return  # Finish
ends_with 0 "the install"
for file in blockwright.exe blockwright-cli.exe README.txt LICENSE.txt; do
  [ -f "$drive/Tools/Blockwright/$file" ] || fail "no $file in the folder typed"
done
[ ! -e "$drive/Program Files/Blockwright" ] || fail "it went into Program Files all the same"
wine reg query "$entry" | tr -d '\r' | grep -q 'InstallLocation.*C:\\Tools\\Blockwright' ||
  fail "the entry does not name the folder typed"

# 2. The same installer again: remove.
start_installer
dialog Installed installed
xdotool key Escape
dialog "" cancel-question
xdotool key Return  # No
# The removal dialog stays behind the question: the next key waits until the question has
# gone, or it could go to the question too.
wait_until "the question gone" no_window '^Blockwright Setup$'
dialog Installed installed
xdotool key Return  # Remove
dialog Finished removed
xdotool key Return
ends_with 0 "the removal"
[ ! -e "$drive/Tools/Blockwright" ] || fail "the folder is still there: $(ls "$drive/Tools/Blockwright")"
! wine reg query "$entry" >/dev/null 2>&1 || fail "the entry is still there"

# 3. Cancelled at once.
start_installer
dialog Welcome welcome
xdotool key Escape
dialog "" cancel-question
xdotool key alt+y  # Yes
dialog Cancelled cancelled
xdotool key Return
ends_with $((1602 % 256)) "the cancel"  # ERROR_INSTALL_USEREXIT, as a Unix status
! wine reg query "$entry" >/dev/null 2>&1 || fail "a cancelled install left an entry"
[ ! -e "$drive/Program Files/Blockwright" ] || fail "a cancelled install left files"
rm -rf "$drive/Tools"
echo "$test_name: installed, removed and cancelled through the dialogs"
