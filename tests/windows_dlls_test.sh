#!/usr/bin/env bash
# The Windows programs need no DLL beyond those that Windows ships: every DLL their import
# tables name is one of Windows' own. Usage: windows_dlls_test.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
windows_own='^(KERNEL32|USER32|GDI32|COMCTL32|ADVAPI32|SHELL32|VERSION|bcrypt|msvcrt)\.dll$'
status=0
for program in "$@"; do
  while read -r dll; do
    if ! [[ $dll =~ $windows_own ]]; then
      echo "windows_dlls_test: $(basename "$program") needs $dll, which Windows does not ship" >&2
      status=1
    fi
  done < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
exit $status
