#!/usr/bin/env bash
# The art pack and the pictures, checked by a consumer nobody here wrote: ansilove renders every
# .ans file, and its -s shows our SAUCE fields; the PNGs are 720x400 in the CGA palette and the
# same pictures ansilove draws from the .ans files.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_args "$@"
e2e_need ansilove python3
pixels="python3 $here/../edition/png_pixels.py"

e2e_scratch

"$bin" --export ans "$work/ans" 2>"$work/err" || fail "--export ans: status $?: $(cat "$work/err")"
"$bin" --export png "$work/png" 2>"$work/err" || fail "--export png: status $?: $(cat "$work/err")"
[ -s "$work/err" ] && fail "stderr not a terminal, yet: $(cat "$work/err")"

mapfile -t ans < <(cd "$work/ans" && find . -name '*.ans' | sed 's|^\./||' | sort)
listed=$(grep -c '\.ans' "$work/ans/index.txt")
[ "${#ans[@]}" -eq "$listed" ] || fail "${#ans[@]} .ans files, index.txt lists $listed"
[ "${#ans[@]}" -gt 300 ] || fail "only ${#ans[@]} .ans files"
[ -s "$work/ans/FILE_ID.DIZ" ] || fail "no FILE_ID.DIZ"
[ "$(ls "$work/ans" | head -1)" = "00-opening" ] || fail "the folders do not start with the opening"

cga="000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF"
pairs=()
mkdir "$work/render"
for f in "${ans[@]}"; do
  out="$work/render/$(tr / _ <<<"${f%.ans}").png"
  ansilove -q -b 9 -o "$out" "$work/ans/$f" >/dev/null 2>&1 || { fail "ansilove cannot render $f"; continue; }
  pairs+=("$out" "$work/png/${f%.ans}.png")
done
# ansilove's own rendering of the file is our picture of it, byte for byte but for our picture's
# text chunks (its title and author).
$pixels --same-image "${pairs[@]}" >"$work/differ" || fail "ansilove draws these unlike our PNGs:"$'\n'"$(head -5 "$work/differ")"

sauce=$(ansilove -s "$work/ans/03-editors-corner/02-long-night-of-the-nodes-p07.ans")
for want in "Title: The Long Night of the Nodes 7/30" "Author: Ray Okafor" \
    "Group: Quillpost Magazine" "Date: 19931201" "Datatype: 1" "Filetype: 1" \
    "Flags: 0b00000100" "Tinfo1: 80" "Tinfo2: 25" "Tinfos: IBM VGA"; do
  grep -qF "$want" <<<"$sauce" || fail "ansilove -s does not show '$want':"$'\n'"$sauce"
done
ansilove -s "$work/ans/00-opening/03-page-one.ans" | grep "Title: Page One" >/dev/null ||
  fail "Page One's SAUCE title"

# Every picture is the VGA text screen of 9x16 cells.
wrong=$(cd "$work/png" && $pixels --sizes $(printf '%s\n' "${ans[@]}" | sed 's/\.ans$/.png/') | grep -v '^720 400 ')
[ -z "$wrong" ] || fail "pictures not 720x400:"$'\n'"$wrong"
# And in colours of the CGA palette only. in colours of the CGA palette only.
for png in "$work/png/00-opening/03-page-one.png" "$work/png/00-opening/01-title.png" \
    "$work/png/04-fillers-travel/00-menu.png" "$work/png/02-bbs-newsstand-ads/01-castle-grimwald.png"; do
  mapfile -t lines < <($pixels "$png" --colours)
  [ "${lines[0]}" = "720 400" ] || fail "$png is ${lines[0]}"
  for c in "${lines[@]:1}"; do
    grep -qw "$c" <<<"$cga" || fail "$png holds $c, not a CGA colour"
  done
done
# Page One's band: row 3, column 2 is a cyan cell (9x16 pixels a cell).
band=$($pixels "$work/png/00-opening/03-page-one.png" 13,40 | tail -1)
[ "$band" = "00AAAA" ] || fail "Page One's band is $band, not CGA cyan"

# --scale 2: every picture twice the size, and each names its title and author in tEXt chunks.
"$bin" --export png "$work/png2" --scale 2 2>"$work/err" || fail "--export png --scale 2: $(cat "$work/err")"
wrong=$(cd "$work/png2" && $pixels --sizes $(printf '%s\n' "${ans[@]}" | sed 's/\.ans$/.png/') | grep -v '^1440 800 ')
[ -z "$wrong" ] || fail "pictures at --scale 2 not 1440x800:"$'\n'"$(head -3 <<<"$wrong")"
chunks=$(python3 - "$work/png2/03-editors-corner/02-long-night-of-the-nodes-p07.png" <<'PY'
import struct, sys, zlib
d = open(sys.argv[1], "rb").read()
i = 8
while i < len(d):
    n, = struct.unpack(">I", d[i:i + 4])
    kind, data = d[i + 4:i + 8], d[i + 8:i + 8 + n]
    crc, = struct.unpack(">I", d[i + 8 + n:i + 12 + n])
    if crc != zlib.crc32(kind + data):
        print("bad CRC in", kind)
    if kind == b"tEXt":
        print(data.replace(b"\0", b": ").decode("latin-1"))
    i += 12 + n
PY
)
for want in "Title: The Long Night of the Nodes 7/30" "Author: Ray Okafor"; do
  grep -qxF "$want" <<<"$chunks" || fail "the PNG's text chunks lack '$want':"$'\n'"$chunks"
done
grep -q "bad CRC" <<<"$chunks" && fail "$chunks"

echo "${#ans[@]} screens"
e2e_finish
