#!/usr/bin/env bash
# The bash completion of blockwright-cli offers the commands where the first operand goes,
# each command's own options, and files where a file is wanted, also after --key-file=.
set -euo pipefail
source "$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
touch vectors.tsv

complete_line() {  # the completions of the last word of "$@"
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _blockwright_cli
  echo "${COMPREPLY[*]}"
}
failures=0
expect() {  # expect WANTED WORDS...
  local wanted=$1 got
  shift
  got=$(complete_line "$@")
  if [ "$wanted" != "$got" ]; then echo "$*: wanted '$wanted', got '$got'" >&2; failures=$((failures + 1)); fi
}

cli=blockwright-cli
expect "kcv parity combine generate check trace mac pinblock dukpt cvv pvv ibm3624 keyblock emv help" $cli ''
expect "combine check cvv" $cli c
expect "A B C D" $cli keyblock --block-version ''
expect "--unwrap --usage" $cli keyblock --u
expect "kcv keyblock" $cli --single k               # options may come before the command
expect "kcv keyblock" $cli -k 0123456789ABCDEF k    # past an option's value
expect "" $cli 0000000000000000 k                  # after data, no command
expect "--fix" $cli parity --f
expect "--show-key" $cli generate --sh
expect "--digits" $cli kcv --di
expect "--iv" $cli trace --i
expect "--single" $cli --si
expect "--digits" $cli --di                         # before the command: any command's
expect "" $cli 0000000000000000 --di               # after data, the calculation's own only
expect "--single" $cli -k 0123456789ABCDEF 0000000000000000 --si
expect "" $cli kcv --cb
expect "vectors.tsv" $cli check v
expect "vectors.tsv" $cli --cbc check v
expect "vectors.tsv" $cli kcv --key-file v
expect "--key-file=vectors.tsv" $cli kcv --key-file=v  # without "=" among the word breaks
expect "vectors.tsv" $cli kcv --key-file = v        # with it, as bash splits by default
expect "vectors.tsv" $cli kcv --key-file =
expect "" $cli kcv -k ''
expect "" $cli --digits=
expect "kcv parity combine generate check trace mac pinblock dukpt cvv pvv ibm3624 keyblock emv" $cli help ''
expect "pin" $cli dukpt --derive pi
expect "2" $cli pinblock --to-format 2
expect "--cvv2" $cli cvv --cv
expect "" $cli dukpt --ksn ''
expect "--from-offset" $cli ibm3624 --fr
expect "" $cli help kcv ''
expect "--padding --pan --pad" $cli --pa
expect "--padding" $cli mac --pa
expect "1 2 3" $cli mac --padding ''
expect "--algorithm=3" $cli mac --algorithm=3
expect "0 1 2 3 4" $cli pinblock --format = ''
expect "" $cli pinblock --pan ''
expect "--read" $cli pinblock --r
[ $failures -eq 0 ] && echo "completion: all cases pass"
exit $failures
