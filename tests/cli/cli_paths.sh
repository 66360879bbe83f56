#!/usr/bin/env bash
# showcard-cli with the system's own paths and hostile avatars, end to end:
#   paths outside GBK are used as they are (render, decode, convert, save);
#   a device, a pipe or a folder as avatar is refused in one line, at once;
#   four save loops into one folder each keep their own cards.
set -euo pipefail
cli=$1 work=$2
rm -rf "$work"
mkdir -p "$work/zoë" "$work/save"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A picture to use as avatar: a card rendered, converted to JPEG.
"$cli" render --ticks 5 --nickname X plain.bmp
"$cli" convert plain.bmp "zoë/01.jpg" >/dev/null
[[ -s "zoë/01.jpg" ]] || fail "convert into zoë/ wrote nothing"

# The avatar is drawn into straße.bmp: it differs from the card without one.
"$cli" render --ticks 5 --avatar "zoë/01.jpg" straße.bmp
"$cli" render --ticks 5 none.bmp
[[ -s straße.bmp ]] || fail "straße.bmp was not written"
[[ ! -e stra?e.bmp ]] || fail "the name went through GBK"
cmp -s straße.bmp none.bmp && fail "no avatar drawn from zoë/01.jpg"
"$cli" render --ticks 5 카드.bmp && [[ -s 카드.bmp ]] || fail "카드.bmp was not written"
"$cli" decode "zoë/01.jpg" "zoë/01.png" >/dev/null || fail "decode of zoë/01.jpg"
"$cli" save --dir "zoë" --ticks 5 | grep -qx "zoë/IMG1.jpg" || fail "save --dir zoë"

# Hostile avatars: each returns (the test's timeout bounds it), refused with
# the system's reason, and no card is written.
mkfifo pipe
mkdir folder
for avatar in /dev/zero pipe folder; do
  set +e
  "$cli" render --ticks 5 --avatar "$avatar" hostile.bmp 2> refusal.txt
  status=$?
  set -e
  [[ $status == 1 ]] || fail "$avatar: exit status $status"
  [[ $(wc -l < refusal.txt) == 1 ]] && grep -q "^showcard-cli render: cannot read avatar \"$avatar\": " refusal.txt ||
    fail "$avatar: $(cat refusal.txt)"
  [[ ! -e hostile.bmp ]] || fail "$avatar: a card was written"
done

# The converter only reads its source.
cp plain.bmp source.bmp
ln -s source.bmp link.bmp
set +e
"$cli" convert source.bmp source.bmp >/dev/null; same=$?
"$cli" convert source.bmp link.bmp >/dev/null; linked=$?
set -e
[[ $same == 1 && $linked == 1 ]] || fail "converting a file onto itself was not refused"
cmp -s source.bmp plain.bmp || fail "the source was changed"

# Four save loops at once: every card file holds the card of its own save.
for name in A B C D; do
  "$cli" render --ticks 5 --nickname "$name" "card-$name.bmp"
  "$cli" convert "card-$name.bmp" "expected-$name.jpg" >/dev/null
done
for name in A B C D; do
  (for i in $(seq 15); do "$cli" save --dir save --ticks 5 --nickname "$name"; done > "saved-$name.txt") &
done
wait
total=0
for name in A B C D; do
  [[ $(wc -l < "saved-$name.txt") == 15 ]] || fail "loop $name saved $(wc -l < "saved-$name.txt") cards"
  while read -r file; do
    cmp -s "$file" "expected-$name.jpg" || fail "$file is not the card of loop $name"
    total=$((total + 1))
  done < "saved-$name.txt"
done
[[ $(ls save | grep -c '^IMG') == "$total" ]] || fail "stray card files"
echo "ok: $total cards"
