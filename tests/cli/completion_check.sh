#!/usr/bin/env bash
# The bash completion against the program: for each command it offers exactly
# the options that command's --help lists, and it completes values and files.
set -uo pipefail
cli=$1 completion=$2 work=$3
source "$completion"
failed=0

complete_words() {  # words...; the last is the one being completed
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _showcard_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

expect() {  # what got wanted
  if [[ "$2" != "$3" ]]; then
    echo "$1: got \"$2\", expected \"$3\""
    failed=1
  fi
}

for command in render decode convert save batch; do
  listed=$("$cli" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ')
  expect "options of $command" "$(complete_words showcard-cli "$command" --)" "$listed"
done
expect "commands" "$(complete_words showcard-cli "")" "--help --version batch convert decode render save "
expect "a command's prefix" "$(complete_words showcard-cli re)" "render "
expect "decode formats" "$(complete_words showcard-cli decode --format "")" "bmp png "
expect "render formats after =" "$(complete_words showcard-cli render --format = p)" "png "
expect "table encodings" "$(complete_words showcard-cli batch --encoding u)" "utf-16 utf-8 "
cd "$work" || exit 1
expect "avatars" "$(complete_words showcard-cli render --avatar 0)" "01.jpg 03.bmp 06.gif "
expect "tables" "$(complete_words showcard-cli batch table/c)" "table/cards.csv "
exit $failed
