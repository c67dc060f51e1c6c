# End-to-end: what a screen-reader user hears, with the real binary in tmux. Usage:
#   bash test_speech.sh /path/to/quillpost
# A whole walk in --plain (title, masthead, Page One, a section menu, an article page, the
# closing screens) with its lines written to a file, spoken by espeak-ng: the phonemes of every
# menu entry's line hold the phonemes of the entry's word alone, so no word is broken by its key
# letter. A terminal whose TERM is dumb gets plain lines by itself and no escape byte. A
# mistyped option is an error naming the nearest option.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"
e2e_need espeak-ng

e2e_init speech
e2e_scratch dir

# The phonemes espeak-ng says for TEXT, on one line; its pauses (_: and _) and the linking r
# before a vowel (r-), which come and go with the phrasing, left out.
phonemes() {
  espeak-ng -q -x "$1" 2>/dev/null | tr -s ' \n' '  ' |
    sed -e 's/_:*//g' -e 's/r-//g' -e 's/  */ /g' -e 's/^ *//' -e 's/ *$//'
}

# Fails unless the phonemes of LINE hold those of WORD said alone.
expect_word_whole() {
  local line=$1 word=$2 said alone
  said=$(phonemes "$line")
  alone=$(phonemes "$word")
  [ -n "$alone" ] || { fail "espeak-ng said nothing for '$word'"; return; }
  case "$said" in
    *"$alone"*) ;;
    *) fail "'$line' is heard as [$said], without '$word' whole [$alone]" ;;
  esac
}

# The check tells a broken word from a whole one: the menu as drawn fails it.
case "$(phonemes '<A>nnouncements')" in
  *"$(phonemes 'Announcements')"*) fail "espeak-ng hears '<A>nnouncements' whole: the check proves nothing" ;;
esac

# --- a walk, its lines into a file -------------------------------------------------------------
out="$dir/spoken.out"
start_shell speech 80 25 || e2e_finish
type_line speech "clear; '$bin' --plain >'$out'; echo status=\$?"
step() {  # waits for PATTERN in the file, then sends the keys
  local pattern=$1
  shift
  wait_in_file "$out" "$pattern" || e2e_finish
  tmx send-keys -t speech "$@"
}
step '^Any key goes on\.' x
step 'No charge may be made for a copy\.' x
step '^Keys: A N B E F H R S V W Q' e
step '^Keys: A B R' a
step '^D next page, L last, ESC leave' Escape
sleep 0.4  # a lone ESC, not the start of a sequence
step "^Editor's Corner, " r
step '^Q  Quit' q
step '^On personal responsibility' x
step '^The Inkwell BBS, home board' x
step '^Please strike a key to return to DOS\.' x
wait_for speech 'status=0' || e2e_finish
LC_ALL=C grep -q $'\x1b' "$out" && fail "--plain wrote an escape byte"
# Into a file the lines end in CR LF, as for a door caller.
tr -d '\r' <"$out" >"$dir/spoken.txt"
out="$dir/spoken.txt"

grep -q '^Quillpost Magazine, in large letters\.$' "$out" || fail "the title does not say the magazine's name"
grep -Eq "^Page 1 of [0-9]+, From the Editor's Desk, by Della Harmon, Editor$" "$out" ||
  fail "the article's first page does not say where it stands"
first_page=$(grep -m1 "^Page 1 of [0-9]*, From the Editor's Desk" "$out")
expect_word_whole "$first_page" "From the Editor's Desk"

# Every entry of Page One and of the section menu, as it was written.
entries=$(grep -E '^[A-Z]  ' "$out" | sort -u)
[ "$(grep -c . <<<"$entries")" -ge 14 ] || fail "too few menu entries were said: $entries"
while IFS= read -r line; do
  expect_word_whole "$line" "${line:3}"
done <<<"$entries"
for line in "A  Announcements" "H  Humor and Fun" "Q  Quit" "B  The Long Night of the Nodes" \
  "R  Return to Page One"; do
  grep -qxF "$line" <<<"$entries" || fail "no entry '$line' was said"
done

# --- TERM=dumb: plain lines by itself, said on standard error ----------------------------------
# The program starts after Enter, once the pane's bytes are being recorded.
bytes="$dir/dumb.bytes"
start_pane dumb 80 25 sh -c "read go; TERM=dumb exec '$bin' 2>'$dir/dumb.err'"
tmx pipe-pane -o -t dumb "cat >>'$bytes'"
tmx send-keys -t dumb Enter
wait_in_file "$bytes" 'Any key goes on\.' && tmx send-keys -t dumb x
wait_in_file "$bytes" 'No charge may be made' && tmx send-keys -t dumb x
if wait_in_file "$bytes" '^Keys: A N B E F H R S V W Q'; then
  tmx send-keys -t dumb i
  sleep 0.3
fi
LC_ALL=C grep -q $'\x1b' "$bytes" && fail "TERM=dumb: the terminal got an escape byte"
grep -q 'TERM is dumb or unset, so the magazine is written as plain lines' "$dir/dumb.err" ||
  fail "TERM=dumb: no line on standard error says why: $(cat "$dir/dumb.err")"

# --- a mistyped option --------------------------------------------------------------------------
"$bin" --plian >"$dir/typo.out" 2>"$dir/typo.err" </dev/null
status=$?
[ "$status" -eq 2 ] || fail "--plian ended with status $status, not 2"
grep -qx 'quillpost: unknown option --plian; did you mean --plain?' "$dir/typo.err" ||
  fail "--plian: $(head -1 "$dir/typo.err")"
grep -q '^Usage: quillpost ' "$dir/typo.err" || fail "--plian: no usage line"
[ -s "$dir/typo.out" ] && fail "--plian wrote to standard output"

e2e_finish
