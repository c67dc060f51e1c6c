# End-to-end: the real quillpost binary in xterm, a terminal emulator outside this project, on a
# private Xvfb display, with keys typed through the X server.
# Usage:
#   bash test_xterm.sh /path/to/quillpost
# In an 80x25 and an 80x24 xterm, with 24-bit colour asked for, two keys must lead past the opening
# screens to Page One, whose band must show in CGA cyan (0x00AAAA, which no xterm palette entry
# has: only a 24-bit colour gives it); "i" must end the program with status 0 and leave the
# terminal's modes as they were. Skipped (77) where Xvfb, xterm, xdotool, xwd, python3 or
# xfonts-base is missing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: bash $(basename "$0") /path/to/quillpost" >&2
  exit 2
fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
for tool in Xvfb xterm xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# xfonts-base's 6x13, the face behind the alias "fixed", with the Unicode glyphs for blocks and
# lines: 6x13 pixels a cell.
font=-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1
[ -f /usr/share/fonts/X11/misc/6x13.pcf.gz ] ||
  { echo "SKIP: xfonts-base is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-xterm-XXXXXX")
xvfb_pid="" xterm_pids=""

# Stops what still runs (each case's shell with the program, its xterm, then Xvfb) and removes the
# files.
cleanup() {
  local pid file
  for file in "$work"/*/shell.pid; do
    [ -s "$file" ] && kill -- -"$(cat "$file")" 2>/dev/null
  done
  for pid in $xterm_pids $xvfb_pid; do kill "$pid" 2>/dev/null; done
  for pid in $xterm_pids $xvfb_pid; do
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
  return 0
}
trap cleanup EXIT

# A cookie only this script knows, for any display number, so no other user can type into the
# terminals; Xvfb then chooses a free display itself (-displayfd) and says which.
python3 - "$work/auth" <<'EOF'
import os, struct, sys
field = lambda b: struct.pack(">H", len(b)) + b
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack(">H", 0xFFFF) + field(b"") + field(b"") + field(b"MIT-MAGIC-COOKIE-1")
            + field(os.urandom(16)))
EOF
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$work/auth" -screen 0 1024x768x24 \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
end=$((SECONDS + E2E_DEADLINE_SECONDS))
# The number is written, then a newline: until that comes, "1" may be the start of "12".
until [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ]; do
  if [ $SECONDS -ge $end ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    cat "$work/xvfb.log" >&2
    echo "FAIL: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY XAUTHORITY="$work/auth"

# Prints, for the xwd picture FILE (32 bits a pixel, as Xvfb's 24-bit screen gives), the number of
# colours in it and the most pixels of 0x00AAAA in one pixel row, in hundredths of its width.
look() {
  python3 - "$1" <<'EOF'
import array, struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
size, width, height, order, bpp, stride = h[0], h[4], h[5], h[7], h[11], h[12]
masks = h[14:17]
if bpp != 32:
    sys.exit("xwd: %d bits a pixel, not 32" % bpp)
start = size + h[19] * 12
pixels = array.array("I", data[start:start + stride * height])
if (order == 0) != (sys.byteorder == "little"):
    pixels.byteswap()
def rgb(p):
    return tuple((p & m) * 255 // m for m in masks)
values = set(pixels)
cyan = {p for p in values if rgb(p) == (0, 0xAA, 0xAA)}
band = max(sum(p in cyan for p in pixels[y * stride // 4:y * stride // 4 + width])
           for y in range(height))
colours = {rgb(p) for p in values}
print(len(colours), band * 100 // width)
EOF
}

# The picture of window WIN into FILE.
shot() { xwd -silent -id "$1" -out "$2" 2>/dev/null; }

# Waits until the window's picture, taken twice in a row, is the same, has more than two colours
# (something has been drawn) and differs from the file BEFORE (when given); leaves it in FILE.
settled() {
  local win=$1 file=$2 before=${3:-} end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    if shot "$win" "$file.new"; then
      if cmp -s "$file.new" "$file" && { [ -z "$before" ] || ! cmp -s "$file" "$before"; } &&
         [ "$(look "$file" | cut -d' ' -f1)" -gt 2 ]; then
        return 0
      fi
      mv "$file.new" "$file"
    fi
    sleep 0.1
  done
  return 1
}

# One case: an xterm COLS x ROWS running the program from a shell that keeps its modes before and
# after, and its status; LABEL names it.
run_case() {
  local label=$1 cols=$2 rows=$3 dir="$work/$1" win="" end band=0 xterm_pid
  mkdir -p "$dir/home" "$dir/state"
  HOME="$dir/home" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    xterm -name "qp$label" -geometry "${cols}x$rows+0+0" \
    -fn "$font" -xrm 'XTerm*renderFont: false' -xrm 'XTerm*directColor: true' -u8 +sb \
    -tn xterm-256color -e sh -c 'echo $$ >"$1"; stty -g >"$2/before"
      env -u NO_COLOR TERM=xterm-256color COLORTERM=truecolor LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        XDG_STATE_HOME="$2/state" "$3"
      echo $? >"$2/status"; stty -g >"$2/after"; stty -a >"$2/modes"' \
    sh "$dir/shell.pid" "$dir" "$bin" >"$dir/xterm.log" 2>&1 &
  xterm_pid=$!
  xterm_pids="$xterm_pids $xterm_pid"
  end=$((SECONDS + E2E_DEADLINE_SECONDS))
  until win=$(xdotool search --classname "^qp$label\$" 2>/dev/null | head -n 1) && [ -n "$win" ]; do
    if [ $SECONDS -ge $end ]; then
      cat "$dir/xterm.log" "$work/xvfb.log" >&2
      fail "$label: no xterm window on $DISPLAY"
      return 1
    fi
    sleep 0.05
  done
  settled "$win" "$dir/first" ||
    { fail "$label: no opening screen (a steady picture of more than two colours)"; return 1; }
  # Drawn, so mapped: the keys typed through the X server now go to this window.
  xdotool windowfocus "$win" mousemove --window "$win" 10 10 >/dev/null 2>&1
  xdotool key x
  settled "$win" "$dir/second" "$dir/first" ||
    { fail "$label: no second opening screen after a key"; return 1; }
  xdotool key x
  # Page One's band: a pixel row at least 70 hundredths 0x00AAAA (86 in this font; the opening
  # screens' cyan letters come to about half a row).
  end=$((SECONDS + E2E_DEADLINE_SECONDS))
  until shot "$win" "$dir/page-one" && band=$(look "$dir/page-one" | cut -d' ' -f2) &&
        [ "$band" -ge 70 ]; do
    [ $SECONDS -ge $end ] &&
      { fail "$label: no band of 0x00AAAA (at most $band/100 of a row)"; return 1; }
    sleep 0.1
  done
  xdotool key i
  end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while kill -0 "$xterm_pid" 2>/dev/null; do
    [ $SECONDS -ge $end ] && { fail "$label: xterm still runs after i"; return 1; }
    sleep 0.05
  done
  wait "$xterm_pid"
  rm -f "$dir/shell.pid"
  [ "$(cat "$dir/status" 2>/dev/null)" = 0 ] ||
    fail "$label: status '$(cat "$dir/status" 2>/dev/null)' after i, not 0"
  grep -q "rows $rows; columns $cols;" "$dir/modes" ||
    fail "$label: the terminal was not ${cols}x$rows"
  tr ' ;' '\n\n' <"$dir/modes" | grep -qx echo || fail "$label: echo is off after the program"
  tr ' ;' '\n\n' <"$dir/modes" | grep -qx icanon || fail "$label: icanon is off after the program"
  cmp -s "$dir/before" "$dir/after" ||
    fail "$label: the modes after ($(cat "$dir/after")) are not those before ($(cat "$dir/before"))"
}

run_case tall 80 25
run_case short 80 24

e2e_finish
