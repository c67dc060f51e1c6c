# End-to-end: what a screen-reader user hears, with the real binary in tmux. Usage:
#   bash test_speech.sh /path/to/quillpost
# A whole walk in --plain (title, masthead, Page One, the help, a section menu, an article page,
# a search, the closing screens) with its lines written to a file, spoken by espeak-ng and held
# against its phonemes: every key letter of a menu entry and of a keys line is said as the letter
# ("A" as the letter, not the article), the entry's word is said whole, and no line runs into the
# next: two lines said together make as many clauses as each said alone. A terminal whose TERM is
# dumb gets plain lines by itself and no escape byte. A mistyped option is an error naming the
# nearest option.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"
e2e_need espeak-ng

e2e_init speech
e2e_scratch dir

# The phonemes espeak-ng says for TEXT, a clause a line; its pauses (_: and _) and the linking r
# before a vowel (r-), which come and go with the phrasing, left out.
phonemes() {
  espeak-ng -q -x "$1" 2>/dev/null |
    sed -e 's/_:*//g' -e 's/r-//g' -e 's/  */ /g' -e 's/^ *//' -e 's/ *$//' | grep -v '^$'
}

# The phonemes of TEXT on one line.
phonemes_flat() { phonemes "$1" | tr '\n' ' ' | sed -e 's/ *$//'; }

# How many clauses espeak-ng makes of TEXT.
clauses() { phonemes "$1" | grep -c .; }

# The phonemes of the letter KEY said as a letter.
letter() { phonemes "$1."; }

# Fails unless the phonemes of LINE hold those of WORD said alone.
expect_word_whole() {
  local line=$1 word=$2 said alone
  said=$(phonemes_flat "$line")
  alone=$(phonemes_flat "$word")
  [ -n "$alone" ] || { fail "espeak-ng said nothing for '$word'"; return; }
  case "$said" in
    *"$alone"*) ;;
    *) fail "'$line' is heard as [$said], without '$word' whole [$alone]" ;;
  esac
}

# Fails unless LINE begins with the letter KEY said as a letter, in a clause of its own.
expect_letter_first() {
  local line=$1 key=$2 first
  first=$(phonemes "$line" | head -n 1)
  [ "$first" = "$(letter "$key")" ] || fail "'$line' begins [$first], not the letter $key [$(letter "$key")]"
}

# Fails unless each key of a keys line ("Keys: A, N, B. F1 help, ...") is said as a letter.
expect_keys_as_letters() {
  local line=$1 item key
  local -a items
  IFS=',' read -r -a items <<<"${line#Keys: }"
  for item in "${items[@]}"; do
    item=${item# }
    item=${item%%.*}
    key=${item%% *}
    case "$key" in [A-Z]) ;; *) continue ;; esac
    [ "$(phonemes "$item" | head -n 1 | cut -d' ' -f1)" = "$(letter "$key")" ] ||
      fail "in '$line' the key $key is heard as [$(phonemes_flat "$item")], not as the letter"
  done
}

# The checks tell today's faults from their cure: a menu entry as the screen draws it, "A  Word",
# says the article, and two such lines run into one.
[ "$(phonemes "A  Announcements" | head -n 1)" = "$(letter A)" ] &&
  fail "espeak-ng says the letter in 'A  Announcements': the check proves nothing"
[ "$(clauses $'A  Announcements\nN  NewsStand News')" -lt 2 ] ||
  fail "espeak-ng pauses between unended lines: the check proves nothing"

# --- a walk, its lines into a file -------------------------------------------------------------
out="$dir/spoken.out"
start_shell speech 80 25 || e2e_finish
type_line speech "clear; '$bin' --plain >'$out'; echo status=\$?"
# Waits until the file holds COUNT lines matching PATTERN, then sends the keys.
step_nth() {
  local pattern=$1 count=$2 end=$((SECONDS + E2E_DEADLINE_SECONDS))
  shift 2
  while [ "$(grep -acE -- "$pattern" "$out" 2>/dev/null)" -lt "$count" ]; do
    [ $SECONDS -lt $end ] || { fail "timed out waiting for /$pattern/ x$count: $(tail -c 300 "$out")"; e2e_finish; }
    sleep 0.05
  done
  tmx send-keys -t speech "$@"
}
step() { step_nth "$1" 1 "${@:2}"; }
step '^Press any key to begin\.' x
step 'No charge may be made for a copy\.' x
step '^Keys: A, N, B, E, F, H, R, S, V, W, Q\.' F1
step '^Any key closes the help\.' x
step_nth '^Keys: A, N, B, E, F, H, R, S, V, W, Q\.' 2 e
step '^Keys: A, B, R\.' a
step '^Keys: D next page, L last page, Escape leave\.' F3
step '^Find:' -l lighthouse
step 'lighthouse' Enter
step '^A-to-' Escape
sleep 0.4  # a lone ESC, not the start of a sequence
step_nth '^Keys: D next page, L last page, Escape leave\.' 2 Escape
sleep 0.4
step_nth "^Editor's Corner, " 2 r
step '^Q: Quit\.' q
step '^On personal responsibility' x
step '^The Inkwell BBS, home board' x
step '^Please strike a key to return to DOS\.' x
wait_for speech 'status=0' || e2e_finish
LC_ALL=C grep -q $'\x1b' "$out" && fail "--plain wrote an escape byte"
# Into a file the lines end in CR LF, as for a door caller.
tr -d '\r' <"$out" >"$dir/spoken.txt"
out="$dir/spoken.txt"

grep -q '^Quillpost Magazine, in large letters\.$' "$out" || fail "the title does not say the magazine's name"
grep -Eq "^Page 1 of [0-9]+, From the Editor's Desk, by Della Harmon, Editor\.$" "$out" ||
  fail "the article's first page does not say where it stands"
first_page=$(grep -m1 "^Page 1 of [0-9]*, From the Editor's Desk" "$out")
expect_word_whole "$first_page" "From the Editor's Desk"
grep -q 'Vol\.' "$out" && fail "an issue number is said as 'vol dot': $(grep -m1 'Vol\.' "$out")"
# One any-key line a screen: the title's own words ask for the key.
grep -A1 '^Press any key to begin\.$' "$out" | grep -q '^Any key goes on\.$' &&
  fail "the title asks for a key twice"

# Every entry of Page One and of the section menu, as it was written: its letter said as the
# letter, its word whole.
entries=$(grep -E '^[A-Z]: ' "$out" | grep -v '^[A-Z]: .*  ' | sort -u)
[ "$(grep -c . <<<"$entries")" -ge 14 ] || fail "too few menu entries were said: $entries"
while IFS= read -r line; do
  expect_letter_first "$line" "${line:0:1}"
  word=${line:3}
  expect_word_whole "$line" "${word%.}"
done <<<"$entries"
for line in "A: Announcements." "H: Humor and Fun." "Q: Quit." "B: The Long Night of the Nodes." \
  "R: Return to Page One."; do
  grep -qxF "$line" <<<"$entries" || fail "no entry '$line' was said"
done

# Every keys line: each key a letter, and F1, F3 named; F2 where an article is read, F4 on Page One.
while IFS= read -r line; do
  expect_keys_as_letters "$line"
  case "$line" in *"F1 help"*"F3 search"*) ;; *) fail "'$line' does not name F1 and F3" ;; esac
done < <(grep '^Keys: ' "$out" | sort -u)
grep -q '^Keys: D next page.*F2 save the article' "$out" || fail "an article page's keys do not name F2"
grep -q '^Keys: A, N, B.*F4 back to where you stopped\.$' "$out" || fail "Page One's keys do not name F4"

# No line runs into the next: each pair of lines said together makes the clauses of both.
prev=""
n=0
while IFS= read -r line; do
  if [ -n "$line" ] && [ -n "$prev" ]; then
    together=$(clauses "$prev"$'\n'"$line")
    apart=$(($(clauses "$prev") + $(clauses "$line")))
    [ "$together" -eq "$apart" ] || fail "'$prev' runs into '$line'"
    n=$((n + 1))
  fi
  prev=$line
done <"$out"
[ "$n" -ge 40 ] || fail "only $n pairs of lines were heard"

# --- TERM=dumb: plain lines by itself, said on standard error ----------------------------------
# The program starts after Enter, once the pane's bytes are being recorded.
bytes="$dir/dumb.bytes"
start_lasting_pane dumb 80 25 sh -c "read go; TERM=dumb exec '$bin' 2>'$dir/dumb.err'"
tmx pipe-pane -o -t dumb "cat >>'$bytes'"
tmx send-keys -t dumb Enter
wait_in_file "$bytes" 'Press any key to begin\.' && tmx send-keys -t dumb x
wait_in_file "$bytes" 'No charge may be made' && tmx send-keys -t dumb x
if wait_in_file "$bytes" '^Keys: A, N, B, E, F, H, R, S, V, W, Q\.'; then
  tmx send-keys -t dumb i
  wait_in_file "$bytes" 'ended=0'  # then everything the magazine wrote is in the file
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
