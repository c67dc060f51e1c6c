# End-to-end: plain lines for screen readers with the real binary in tmux. Usage:
#   bash test_plain.sh /path/to/quillpost
# Reads Page One, a section menu, an article page and the help window with --plain, and checks
# that the pane holds lines of text (no frame, no colour, no cursor addressing), that the terminal
# is given back, and that --ascii on a pipe writes 7-bit lines ending in CR LF and no ESC.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"

e2e_init plain
e2e_scratch dir

# The pane's lines, each whole however the pane wrapped it (a paragraph is one line).
lines_of() {
  tmx capture-pane -p -J -t "$1" | sed -e 's/[[:space:]]*$//'
}

# The pane's last line that is not blank.
last_line() {
  lines_of "$1" | grep -v '^$' | tail -n 1
}

# Waits until the pane's last non-blank line is exactly TEXT.
wait_last() {
  local name=$1 text=$2 end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    [ "$(last_line "$name")" = "$text" ] && return 0
    sleep 0.05
  done
  echo "--- pane $name, waiting for the last line '$text':" >&2
  screen_of "$name" >&2
  fail "timed out waiting for the last line '$text' in $name"
}

# Fails when the pane shows frame or block characters, or any colour or attribute.
expect_plain() {
  local name=$1 label=$2
  screen_of "$name" | grep -q '[│─┌┐└┘├┤═║╔╗╚╝█▀▄░▒▓]' && fail "$label: the pane shows art"
  tmx capture-pane -p -e -t "$name" | grep -q $'\x1b' && fail "$label: the pane shows colour"
  return 0
}

start_shell plain 80 25 || e2e_finish
type_line plain "clear; '$bin' --plain; echo status=\$?"
wait_last plain 'Press any key to begin.' || e2e_finish
screen_of plain | grep -q '^Quillpost Magazine, in large letters\.$' || fail "title: its words are not said"
send_and_wait plain x
wait_for plain '^Quillpost Magazine is free\. No charge may be made for a copy\.$' || e2e_finish
send_and_wait plain x

# Page One: its list flush left, then its keys. Keys are read raw meanwhile, as on the screen.
wait_last plain 'Keys: A, N, B, E, F, H, R, S, V, W, Q. F1 help, F3 search, F4 back to where you stopped.' || e2e_finish
pane_tty=$(tmx display-message -p -t plain '#{pane_tty}')
modes=$(stty -F "$pane_tty" -a 2>/dev/null)
if [ -n "$modes" ]; then
  grep -Eq '(^| )-echo( |;|$)' <<<"$modes" || fail "--plain: echo is on while the magazine runs"
  grep -Eq '(^| )-icanon( |;|$)' <<<"$modes" || fail "--plain: canonical mode on while it runs"
fi
screen_of plain | grep -q '^A: Announcements\.$' || fail "Page One: no 'A: Announcements.' line"
screen_of plain | grep -q '^Q: Quit\.$' || fail "Page One: no 'Q: Quit.' line"
expect_plain plain "Page One"

# A section menu: its own entries.
send_and_wait plain e
wait_last plain 'Keys: A, B, R. F1 help, F3 search.' || e2e_finish
screen_of plain | grep -q "^A: From the Editor's Desk\.$" || fail "menu: no entry A line"
expect_plain plain "the section menu"

# An article page: its paragraphs, then the prompt's keys and the function keys.
page_keys='Keys: D next page, L last page, Escape leave. F1 help, F2 save the article, F3 search.'
send_and_wait plain a
wait_last plain "$page_keys" || e2e_finish
lines_of plain | grep -Eq "^Page 1 of [0-9]+, From the Editor's Desk, by Della Harmon, Editor\.$" ||
  fail "article: the page does not say where it stands"
lines_of plain | grep -q 'It is the biggest we have ever put together, and I think it is the best\.$' ||
  fail "article: the page's last paragraph is not a line of the pane"
expect_plain plain "the article page"

# F1: the help in words; any key closes it and the keys are said again.
send_and_wait plain F1
wait_last plain 'Any key closes the help.' || e2e_finish
lines_of plain | grep -q '^Help for reading and for the menus\.$' || fail "help: no title line"
lines_of plain | grep -q '^In an article: D or Page Down, the next page\.' || fail "help: no keys in words"
expect_plain plain "the help"
send_and_wait plain x
wait_last plain "$page_keys"

# The next page, then out: ESC, Page One, quit through the closing screens.
send_and_wait plain NPage
wait_for plain '^The Year on the Boards\.$'
send_and_wait plain Escape
wait_last plain 'Keys: A, B, R. F1 help, F3 search.'
send_and_wait plain r
wait_last plain 'Keys: A, N, B, E, F, H, R, S, V, W, Q. F1 help, F3 search, F4 back to where you stopped.'
send_and_wait plain q
send_and_wait plain x
send_and_wait plain x
wait_for plain 'Please strike a key to return to DOS' || e2e_finish
tmx send-keys -t plain x
wait_for plain 'status=[0-9]+' && { screen_of plain | grep -q 'status=0' || fail "--plain did not end with status 0"; }
expect_plain plain "the end"

# The terminal is given back as it was.
type_line plain "clear; stty -a"
if wait_for plain 'icanon'; then
  modes=$(screen_of plain)
  grep -Eq '(^| )icanon( |;|$)' <<<"$modes" || fail "--plain: canonical mode not restored"
  grep -Eq '(^| )echo( |;|$)' <<<"$modes" || fail "--plain: echo not restored"
fi

# Ctrl-C under --plain also gives the terminal back.
# In quick mode the function keys are off, and the keys line names none of them.
type_line plain "clear; '$bin' --plain /0; echo status=\$?"
if wait_last plain 'Keys: A, N, B, E, F, H, R, S, V, W, Q.'; then
  tmx send-keys -t plain C-c
  wait_for plain 'status=0'
  type_line plain "clear; stty -a"
  if wait_for plain 'icanon'; then
    modes=$(screen_of plain)
    grep -Eq '(^| )icanon( |;|$)' <<<"$modes" || fail "Ctrl-C: canonical mode not restored"
    grep -Eq '(^| )echo( |;|$)' <<<"$modes" || fail "Ctrl-C: echo not restored"
  fi
fi

# Keys from the terminal, lines into a file (as for a speech program reading a pipe): the keys
# are the terminal's UTF-8, so an accented letter typed into the search is one letter.
type_line plain "clear; '$bin' --plain >'$dir/spoken.out'; echo status=\$?"
wait_in_file "$dir/spoken.out" 'Press any key to begin' && tmx send-keys -t plain x
wait_in_file "$dir/spoken.out" 'No charge may be made' && tmx send-keys -t plain x
if wait_in_file "$dir/spoken.out" '^Keys: A, N, B, E, F, H, R, S, V, W, Q\.'; then
  tmx send-keys -t plain F3
  wait_in_file "$dir/spoken.out" 'Search Quillpost Magazine'
  tmx send-keys -t plain -l 'café'
  wait_in_file "$dir/spoken.out" 'café'
  LC_ALL=C grep -q $'\xc3\x83' "$dir/spoken.out" && fail "keys from a terminal were read as CP437: $(tail -c 100 "$dir/spoken.out")"
  tmx send-keys -t plain Escape
  sleep 0.3
  tmx send-keys -t plain i
  wait_for plain 'status=0'
fi

# --ascii to a pipe (as for a door caller): 7-bit text, CR LF, no ESC; keys from a pipe too.
{ sleep 0.3; printf x; sleep 0.3; printf x; sleep 0.3; printf e; sleep 0.3; printf i; } |
  "$bin" --ascii >"$dir/ascii.out"
status=$?
[ "$status" -eq 0 ] || fail "--ascii on a pipe ended with status $status"
grep -q 'Press any key to begin' "$dir/ascii.out" || fail "--ascii: no title text"
LC_ALL=C grep -q $'\x1b' "$dir/ascii.out" && fail "--ascii: an ESC byte was written"
LC_ALL=C grep -q $'[\x80-\xff]' "$dir/ascii.out" && fail "--ascii: a byte beyond ASCII was written"
LC_ALL=C grep -q -e $'[^\r]$' -e '^$' "$dir/ascii.out" && fail "--ascii: a line does not end in CR LF"

e2e_finish
