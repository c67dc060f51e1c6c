#!/usr/bin/env bash
# The art pack as one ZIP, checked by consumers nobody here wrote: unzip tests it, Python's
# zipfile reads it, every name is DOS 8.3 in upper case with FILE_ID.DIZ first, ansilove draws
# every .ans inside it, and each article page's SAUCE author is its writer.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_args "$@"
e2e_need unzip ansilove python3

e2e_scratch

mkdir "$work/out"  # a ZIP is written into a folder that is there
zip="$work/out/QP9312.ZIP"
"$bin" --export zip "$zip" 2>"$work/err" || fail "--export zip: status $?: $(cat "$work/err")"
[ -s "$work/err" ] && fail "stderr not a terminal, yet: $(cat "$work/err")"
[ -s "$zip" ] || { fail "no ZIP"; exit 1; }
unzip -tq "$zip" >"$work/test" || fail "unzip -t: $(cat "$work/test")"

# Python's zipfile: the names in the archive's order, every entry's CRC checked.
python3 - "$zip" >"$work/names" <<'PY' || fail "zipfile: $(cat "$work/names")"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad:
        sys.exit("bad entry " + bad)
    for info in z.infolist():
        print(info.filename)
PY
[ "$(head -1 "$work/names")" = FILE_ID.DIZ ] || fail "the first entry is $(head -1 "$work/names")"
wrong=$(grep -Ev '^[A-Z0-9_-]{1,8}\.[A-Z0-9]{1,3}$' "$work/names")
[ -z "$wrong" ] || fail "names not 8.3 upper case: $wrong"
[ "$(sort "$work/names" | uniq -d)" = "" ] || fail "a name twice"

mkdir "$work/x"
(cd "$work/x" && unzip -q "$zip") || fail "unzip"
# index.txt maps every .ans to its long name, in the archive's order (reading order).
mapped=$(awk '{print $1}' "$work/x/INDEX.TXT" | tr -d '\r')
[ "$mapped" = "$(grep '\.ANS$' "$work/names")" ] || fail "INDEX.TXT does not list the .ans files in the archive's order"
count=$(grep -c '\.ANS$' "$work/names")
[ "$count" -gt 300 ] || fail "only $count .ans files"

for f in "$work"/x/*.ANS; do
  rm -f "$work/render.png"
  ansilove -q -b 9 -o "$work/render.png" "$f" >/dev/null 2>&1 && [ -s "$work/render.png" ] ||
    fail "ansilove cannot draw $(basename "$f")"
done

# The SAUCE author of every page of an article is its writer.
check_author() {  # long name prefix, writer
  local long=$1 writer=$2 n=0 short
  while read -r short; do
    n=$((n + 1))
    ansilove -s "$work/x/$short" | grep -F "Author: $writer" >/dev/null ||
      fail "$short ($long): $(ansilove -s "$work/x/$short" | grep Author)"
  done < <(grep -F " $long" "$work/x/INDEX.TXT" | awk '{print $1}')
  [ "$n" -gt 0 ] || fail "no page of $long in INDEX.TXT"
}
check_author 03-editors-corner/02-long-night-of-the-nodes "Ray Okafor"
check_author 03-editors-corner/01-from-the-editors-desk "Della Harmon"
check_author 09-writers-block/01-last-caller "Miriam Tolliver"

echo "$count screens"
e2e_finish
