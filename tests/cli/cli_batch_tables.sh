#!/usr/bin/env bash
# batch with the tables people have, end to end:
#   GBK with CRLF, UTF-16 with tabs, semicolons, Chinese and capitalised
#   names, an unknown column, a row of empty cells at the end, avatar paths
#   with "\": each card the very file render makes of its row;
#   file names leaving --dir refused, and nothing written outside it;
#   --dir created with its parents;
#   a disk that fills up (a small tmpfs, and a file size limit): one line,
#   the batch stops, the cards written before are whole;
#   the progress line under a pseudo-terminal makes way for each path.
set -euo pipefail
cli=$1 work=$2 qqshow=$3
rm -rf "$work"
mkdir -p "$work/tables/avatars"
cd "$work"
cp "$qqshow/01.jpg" "$qqshow/06.gif" tables/avatars/
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs batch; fills $out, $err and $status.
run_batch() {
  set +e
  "$cli" batch "$@" > out.txt 2> err.txt
  status=$?
  set -e
  out=$(cat out.txt) err=$(cat err.txt)
}
# The card render makes of these options, as FILE.
render() {
  local file=$1
  shift
  "$cli" render --ticks 9 "$@" "$file" || fail "render $*"
}
same() { cmp -s "$1" "$2" || fail "$1 differs from $2 ($3)"; }

# --- GBK with CRLF, as a spreadsheet on Chinese Windows saves CSV --------------
printf '昵称,QQ号,签名,印象,头像,颜色\r\n小明,12345,你好,爱笑、爱旅行,avatars\\01.jpg,红\r\n小红,23456,,,avatars\\06.gif,蓝\r\n,,,,,\r\n' |
  iconv -f UTF-8 -t GBK > tables/excel.csv
run_batch tables/excel.csv --dir gbk --ticks 9
[[ $status == 0 ]] || fail "GBK table: exit $status: $err"
[[ $out == $'gbk/IMG1.jpg\ngbk/IMG2.jpg' ]] || fail "GBK table wrote: $out"
[[ $(sed -n 1p err.txt) == 'showcard-cli batch: "tables/excel.csv": read as GBK (the file has no byte-order mark; --encoding chooses another)' ]] ||
  fail "no word of the guessed encoding: $err"
[[ $(sed -n 2p err.txt) == 'showcard-cli batch: "tables/excel.csv": column "颜色" is not one batch knows; it is ignored' ]] ||
  fail "no warning of the unknown column: $err"
[[ $(sed -n 3p err.txt) == "showcard-cli batch: 2 of 2 cards written in "* ]] || fail "summary: $err"
render row1.jpg --nickname 小明 --qq 12345 --signature 你好 --impression 爱笑、爱旅行 --avatar tables/avatars/01.jpg
render row2.jpg --nickname 小红 --qq 23456 --signature= --impression= --avatar tables/avatars/06.gif
same gbk/IMG1.jpg row1.jpg "GBK row 2"
same gbk/IMG2.jpg row2.jpg "GBK row 3"
# The same table read as UTF-8 on request: every row refused, nothing made.
run_batch tables/excel.csv --dir forced --encoding utf-8
[[ $status == 1 && -z $out ]] || fail "--encoding utf-8 on GBK: exit $status, wrote $out"
grep -q 'no known column in the header; the columns are nickname (昵称)' err.txt || fail "--encoding utf-8: $err"

# --- UTF-16 with tabs (a spreadsheet's "Unicode text"), capitalised names ------
printf 'Nickname\t QQ \tImpression\tQQ秀\tFile\r\n小明\t12345\t爱笑、爱旅行\tavatars\\01.jpg\tming.png\r\n' |
  iconv -f UTF-8 -t UTF-16 > tables/unicode.txt
run_batch tables/unicode.txt --dir utf16 --ticks 9
[[ $status == 0 && $out == utf16/ming.png ]] || fail "UTF-16 table: exit $status, wrote $out: $err"
[[ $(wc -l < err.txt) == 1 ]] || fail "UTF-16 has a mark, nothing to guess: $err"
render ming.png --nickname 小明 --qq 12345 --impression 爱笑、爱旅行 --avatar tables/avatars/01.jpg
same utf16/ming.png ming.png "UTF-16 row 2"

# --- semicolons, UTF-8 with a mark, a blank last row --------------------------
printf '\xef\xbb\xbfnickname;signature;avatar\n"Li; Lei";"a, b";avatars/01.jpg\n;;\n' > tables/semi.csv
run_batch tables/semi.csv --dir semi --ticks 9
[[ $status == 0 && $out == semi/IMG1.jpg ]] || fail "semicolons: exit $status, wrote $out: $err"
render li.jpg "--nickname=Li; Lei" "--signature=a, b" --avatar tables/avatars/01.jpg
same semi/IMG1.jpg li.jpg "semicolon row 2"

# --- file names that leave --dir ------------------------------------------------
mkdir -p inside/sub outside
ln -s ../outside inside/link
printf 'file\n../escaped.jpg\n%s/absolute.jpg\nsub\\..\\..\\up.jpg\nlink/through.jpg\nsub\\kept.jpg\nC:\\\\drive.jpg\n' "$work" > tables/outside.csv
run_batch tables/outside.csv --dir inside
[[ $status == 1 && $out == inside/sub/kept.jpg ]] || fail "outside: exit $status, wrote $out: $err"
for row in 2 3 4 5 7; do
  grep -q "^showcard-cli batch: row $row: file \".*\" is outside --dir; name a file inside it$" err.txt ||
    fail "row $row was not refused: $err"
done
[[ -z $(find "$work" -name 'escaped.jpg' -o -name 'absolute.jpg' -o -name 'up.jpg' -o -name 'through.jpg' -o -name '*drive.jpg') ]] ||
  fail "a card was written outside --dir"
[[ -z $(ls outside) ]] || fail "a card went through the link"

# --- --dir created with its parents ----------------------------------------------
printf 'nickname\nA\n' > tables/one.csv
run_batch tables/one.csv --dir new/deeper/cards
[[ $status == 0 && $out == new/deeper/cards/IMG1.jpg && -f new/deeper/cards/IMG1.jpg ]] || fail "--dir new/deeper/cards: $err"
touch plain-file
run_batch tables/one.csv --dir plain-file
[[ $status == 1 && $err == 'showcard-cli batch: cannot use "plain-file" as the folder: Not a directory' ]] ||
  fail "a file as --dir: $err"
run_batch tables/outside.csv --dir never --encoding utf-16
[[ $status == 1 && ! -e never ]] || fail "a table that cannot be read still made its folder"

# --- a disk that fills up ----------------------------------------------------------
# Ten cards, made one by one as render makes them, to compare with.
{
  echo nickname
  for i in $(seq 10); do echo "card $i"; done
} > tables/ten.csv
for i in $(seq 10); do render "ten-$i.jpg" --nickname "card $i"; done
# Checks a batch stopped by a full disk in FOLDER: one line naming the row
# and the reason, the summary, and every card written is whole.
check_stopped() {
  local folder=$1 reason=$2 kept=$3
  [[ $status == 1 ]] || fail "$folder: exit $status: $err"
  [[ $(wc -l < err.txt) == 2 ]] || fail "$folder: not one line and the summary:
$err"
  local written row
  written=$(grep -c . out.txt || true)
  row=$((written + 2))
  (( written < 10 )) || fail "$folder: all ten written"
  [[ $(sed -n 1p err.txt) == "showcard-cli batch: row $row: cannot write \"$folder/IMG$((written + 1)).jpg\": $reason; no room for more cards, so the batch stops here" ]] ||
    fail "$folder: $(sed -n 1p err.txt)"
  [[ $(sed -n 2p err.txt) == "showcard-cli batch: $written of 10 cards written in "*", 1 row failed, stopped at row $row" ]] ||
    fail "$folder: $(sed -n 2p err.txt)"
  for i in $(seq "$written"); do same "$kept/IMG$i.jpg" "ten-$i.jpg" "card $i of the full disk"; done
  [[ $(ls -A "$kept" | wc -l) == "$written" ]] || fail "$folder holds more than the cards: $(ls -A "$kept")"
}
# A 40 KiB tmpfs takes three of these cards, in a mount namespace of our own
# (what it held is copied out before the namespace ends).
mkdir -p full full-kept
if unshare -rm true 2>/dev/null; then
  set +e
  unshare -rm sh -c 'mount -t tmpfs -o size=40k tmpfs full || exit 9
    "$0" batch tables/ten.csv --dir full --ticks 9 --jobs 2; status=$?
    cp -a full/. full-kept/ && exit $status' "$cli" > out.txt 2> err.txt
  status=$?
  set -e
  err=$(cat err.txt)
  check_stopped full "No space left on device" full-kept
  (( $(grep -c . out.txt) > 0 )) || fail "the tmpfs took no card"
else
  echo "note: no mount namespace here; the full disk is shown by the file size limit alone"
fi
# A file size limit the JPEG cards fit and the BMP card does not (SIGXFSZ
# ignored, so the write fails as on a full disk).
{
  echo nickname,file
  for i in 1 2 3; do echo "card $i,IMG$i.jpg"; done
  echo "card 4,big.bmp"
  for i in 5 6 7 8 9 10; do echo "card $i,"; done
} > tables/limited.csv
mkdir limited
set +e
bash -c 'trap "" XFSZ; ulimit -f 64; exec "$0" batch tables/limited.csv --dir limited --ticks 9' "$cli" > out.txt 2> err.txt
status=$?
set -e
[[ $status == 1 && $(cat out.txt) != *big* ]] || fail "file size limit: exit $status"
[[ $(sed -n 1p err.txt) == 'showcard-cli batch: row 5: cannot write "limited/big.bmp": File too large; no room for more cards, so the batch stops here' ]] ||
  fail "file size limit: $(cat err.txt)"
[[ $(wc -l < err.txt) == 2 ]] || fail "file size limit: $(cat err.txt)"
for i in 1 2 3; do same "limited/IMG$i.jpg" "ten-$i.jpg" "card $i under the file size limit"; done
[[ $(ls -A limited | wc -l) == 3 ]] || fail "limited holds $(ls -A limited)"

# --- the progress line under a pseudo-terminal -------------------------------------
python3 - "$cli" <<'PY' || fail "progress line under a terminal"
import os, pty, subprocess, sys
cli = sys.argv[1]
master, slave = pty.openpty()
process = subprocess.Popen([cli, "batch", "tables/ten.csv", "--dir", "tty", "--jobs", "1"],
                           stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
os.close(slave)
raw = b""
while True:
    try:
        chunk = os.read(master, 65536)
    except OSError:  # the other end closed
        break
    if not chunk:
        break
    raw += chunk
process.wait()
# The screen as a terminal shows it: "\r" back to the line's start, ESC [ K
# clears to its end, other characters overwrite.
lines, line, cursor, i = [], [], 0, 0
text = raw.decode("utf-8")
while i < len(text):
    if text.startswith("\x1b[K", i):
        del line[cursor:]
        i += 3
        continue
    c = text[i]
    if c == "\r":
        cursor = 0
    elif c == "\n":
        lines.append("".join(line))
        line, cursor = [], 0
    else:
        if cursor < len(line):
            line[cursor] = c
        else:
            line.append(c)
        cursor += 1
    i += 1
if line:
    lines.append("".join(line))
paths = [l for l in lines if "IMG" in l]
expected = [f"tty/IMG{i}.jpg" for i in range(1, 11)]
if process.returncode != 0 or paths != expected or "cards/s" not in text:
    print("exit", process.returncode, "screen:", *lines, sep="\n", file=sys.stderr)
    sys.exit(1)
if not lines[-1].startswith("showcard-cli batch: 10 of 10 cards written"):
    print("the summary is not the last line:", *lines, sep="\n", file=sys.stderr)
    sys.exit(1)
PY
echo ok
