#!/usr/bin/env bash
# Runs the examples of the README's command-line section as a user would: one
# after the other in an empty folder, with showcard-cli found on PATH, either
# as built (dist/, the samples beside it) or installed with `cmake --install`
# into a prefix of its own (the samples under share/showcard). Each must
# succeed, and a "# prints X" comment must be what it prints.
#   readme_examples.sh README.md dist PROGRAM WORK
#   readme_examples.sh README.md install BUILD_DIR WORK
set -euo pipefail
readme=$1 mode=$2 where=$3 work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/run"
case $mode in
  dist) bin=$(dirname "$where") ;;
  install)
    cmake --install "$where" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
    bin=$work/prefix/bin
    [[ -d $work/prefix/share/showcard/QQshow && ! -e $bin/QQshow ]] || fail "not the installed layout"
    ;;
  *) fail "mode $mode" ;;
esac
export PATH="$bin:$PATH"
[[ $(command -v showcard-cli) == "$bin/showcard-cli" ]] || fail "showcard-cli is not the one in $bin"

# The first indented block of the section, continued lines joined.
examples=$(awk '
  /^## / { in_section = ($0 == "## Command line"); next }
  !in_section || done { next }
  /^    / { started = 1; line = substr($0, 5); sub(/^ +/, "", line)
            if (pending != "") line = pending " " line
            if (line ~ /\\$/) { pending = substr(line, 1, length(line) - 1); next }
            pending = ""; print line; next }
  started { done = 1 }
' "$readme")
(( $(grep -c . <<< "$examples") >= 5 )) || fail "no examples found in $readme"

cd "$work/run"
count=0
while IFS= read -r example; do
  [[ -n $example ]] || continue
  expected=""
  if [[ $example =~ \#\ prints\ (.*)$ ]]; then expected=${BASH_REMATCH[1]}; fi
  set +e
  output=$(bash -c "$example" 2> "$work/stderr.txt")
  status=$?
  set -e
  [[ $status == 0 ]] || fail "exit $status: $example
$(cat "$work/stderr.txt")"
  if [[ $expected == nothing ]]; then
    [[ -z $output ]] || fail "printed \"$output\": $example"
  elif [[ -n $expected ]]; then
    [[ $output == "$expected" ]] || fail "printed \"$output\", not \"$expected\": $example"
  fi
  count=$((count + 1))
done <<< "$examples"
echo "ok: $count examples ($mode)"
