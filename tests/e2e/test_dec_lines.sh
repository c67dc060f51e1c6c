# End-to-end: a terminal whose locale is not UTF-8, with the real binary in tmux. Usage:
#   bash test_dec_lines.sh /path/to/quillpost
# The same walk (the title, the masthead, Page One, the help window, a section menu, an
# advertisement, an article page) in a pane with LANG=C and in one with LANG=C.UTF-8: the C pane
# is sent no byte above 0x7F, and at every step its screen is the UTF-8 screen with each line and
# corner drawn from the DEC special graphics set (ESC ( 0), and nothing else from it, and each
# shade and block as its nearest ASCII.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"
e2e_need python3

e2e_init dec
dir=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-e2e-XXXXXX")
trap 'e2e_cleanup; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT

# The UTF-8 pane's screen as the DEC set and ASCII draw it: double lines single, shades and
# blocks as their nearest ASCII, the rest of the text as it is.
utf8_screen() {
  screen_of utf8 | sed -e 's/[[:space:]]*$//' | LC_ALL=C.UTF-8 sed \
    -e 'y/═║╔╒╓╗╕╖╚╘╙╝╛╜╠╞╟╣╡╢╦╤╥╩╧╨╬╪╫/─│┌┌┌┐┐┐└└└┘┘┘├├├┤┤┤┬┬┬┴┴┴┼┼┼/' \
    -e 'y/░▒▓█▌▐▀▄■»«é·°/.:####"_*><e·°/'
}

# The C pane's screen with each cell of the graphics set as what the set draws ("q" a line, "l"
# a corner), read from tmux's capture, which marks those cells with SO and SI and carries its
# state across rows; ASCII cells as they are, and any other marked with "!".
dec_screen() {
  tmx capture-pane -p -e -t c | python3 -c '
import re, sys
drawn = dict(zip("jklmnqtuvwxfg~", "┘┐┌└┼─├┤┴┬│°±·"))
graphics = False
for line in sys.stdin.read().split("\n")[:-1]:
    row = ""
    for part in re.split(r"(\x1b\[[0-9;]*m|\x0e|\x0f)", line):
        if part in ("\x0e", "\x0f"):
            graphics = part == "\x0e"
        elif not part.startswith("\x1b"):
            row += "".join(drawn.get(c, "?" + c) if graphics else c if c < "\x7f" else "!" + c
                           for c in part)
    print(row.rstrip())
'
}

bytes="$dir/c.bytes"
: >"$bytes"
# Both start on Enter, once the C pane's bytes are being recorded.
start_pane utf8 80 25 sh -c "read go; exec '$bin'"
start_lasting_pane c 80 25 env LANG=C LC_ALL=C sh -c "read go; exec '$bin'"
tmx pipe-pane -o -t c "cat >>'$bytes'"

# Sends KEY to both panes and waits until the C pane shows the UTF-8 pane's screen in DEC lines.
# LABEL names the screen.
step() {
  local label=$1 key=$2 end=$((SECONDS + E2E_DEADLINE_SECONDS)) want got before
  before=$(screen_of utf8)
  tmx send-keys -t utf8 "$key"
  tmx send-keys -t c "$key"
  while [ $SECONDS -lt $end ]; do
    want=$(utf8_screen)
    got=$(dec_screen)
    [ "$(screen_of utf8)" != "$before" ] && [ "$want" = "$got" ] && return 0
    sleep 0.05
  done
  fail "$label: the C pane is not the UTF-8 screen in DEC lines"
  diff <(echo "$want") <(echo "$got") | head -20 >&2
}

step "the title" Enter
step "the masthead" x
step "Page One" x
step "the help window" F1
step "Page One again" x
step "a section menu" b
step "an advertisement" a
step "the menu again" x
step "Editor's Corner" r
step "Editor's Corner" e
step "an article page" a
step "the next page" d
step "the menu after the article" Escape
tmx send-keys -t utf8 i
tmx send-keys -t c i

# Nothing past ASCII on the wire, and the graphics set switched off again at the end: once the
# pane's "ended=" is in the file, so is everything the magazine wrote before it.
wait_in_file "$bytes" 'ended=0' || e2e_finish
high=$(LC_ALL=C tr -d '\000-\177' <"$bytes" | wc -c)
[ "$high" -eq 0 ] || fail "the C pane was sent $high bytes above 0x7F"
last_on=$(LC_ALL=C grep -aob $'\x1b(0' "$bytes" | tail -n 1 | cut -d: -f1)
last_off=$(LC_ALL=C grep -aob $'\x1b(B' "$bytes" | tail -n 1 | cut -d: -f1)
[ -n "$last_on" ] && [ -n "$last_off" ] && [ "$last_off" -gt "$last_on" ] ||
  fail "the graphics set is left on ($last_on, $last_off)"

e2e_finish
