# End-to-end: callers' terminals. Debian's telnet client in tmux (an xterm-like terminal; it names
# its TERM over TTYPE and tells its window by NAWS) calls socat on 127.0.0.1, which starts
# `quillpost --telnet` for each call. At 80x25 and 80x24 Page One, a menu, an article's pages and
# the help window are the very screens a local reader in a pane of that size sees; at 70x20 the
# caller gets the size notice; a caller whose client names an ANSI-BBS terminal gets the CP437
# stream, every clear followed by a home, which iconv reads; an idle caller gets a goodbye line
# before the close; the caller log holds each call's connect and end lines.
# Usage: bash test_caller_terminal.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"

e2e_binary "$@"
require_remote
need_telnet
command -v iconv >/dev/null || { echo "SKIP: iconv is not installed"; exit 77; }

e2e_init callerterm
remote_scratch
log="$work/calls.log"
SERVE_FORK=1 serve "EXEC:$bin --telnet --log $log" || e2e_finish

# Waits until panes A and B show the same text and colours (each may still be drawing).
wait_same() {
  local a=$1 b=$2 what=$3 end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    [ "$(tmx capture-pane -p -e -t "$a")" = "$(tmx capture-pane -p -e -t "$b")" ] && return 0
    sleep 0.1
  done
  diff <(tmx capture-pane -p -t "$a") <(tmx capture-pane -p -t "$b") >&2
  fail "$what: the caller's screen is not the local one"
}

# The same keys to both panes; then both must show PATTERN and the same screen.
both() {
  local keys=$1 pattern=$2 what=$3
  if [ -n "$keys" ]; then
    tmx send-keys -t "local" "$keys"
    tmx send-keys -t "call" "$keys"
  fi
  wait_for local "$pattern" && wait_for call "$pattern" && wait_same call local "$what"
}

for rows in 25 24; do
  start_pane local 80 "$rows" "$bin"
  start_lasting_pane call 80 "$rows" telnet 127.0.0.1 "$SERVE_PORT"
  both "" 'Press any key' "80x$rows: the title" || continue
  both x 'No charge may be made' "80x$rows: the second opening screen"
  both x 'nnouncements' "80x$rows: Page One" || continue
  both e "From the Editor's Desk" "80x$rows: the Editor's Corner"
  both a 'by Della Harmon' "80x$rows: an article's first page"
  both d '<D>Pgdown' "80x$rows: its second page"
  screen_of call | grep -q 'by Della Harmon' && fail "80x$rows: D did not turn the caller's page"
  both F1 'Quillpost Help!' "80x$rows: the help window"
  both x '<D>Pgdown' "80x$rows: the page after the help window"
  both Escape "From the Editor's Desk" "80x$rows: back in the menu"
  tmx send-keys -t local i
  tmx send-keys -t call i
  wait_for call '^ended=0' && wait_for call 'closed by foreign host'
done

# A window too small for the magazine: the notice, as locally.
start_pane small 70 20 telnet 127.0.0.1 "$SERVE_PORT"
wait_for small 'needs at least 80x24; this one is 70x20'
tmx kill-session -t small  # a hang-up: keys wait while the magazine cannot be seen
wait_in_file "$log" ': end hang-up after'


# An ANSI-BBS terminal: the CP437 stream, which iconv turns into the screens' glyphs, and after
# every clear a home (or a cursor position of the stream's own).
raw="$work/ansi.bin"
start_shell bbs 80 25 || e2e_finish
tmx pipe-pane -o -t bbs "cat >$raw"  # the bytes the terminal receives, as they come
type_line bbs "TERM=ansi-bbs telnet 127.0.0.1 $SERVE_PORT"
# Presses KEY in the ANSI-BBS pane until its bytes hold PATTERN (a key that comes while a screen
# is still being drawn is dropped with the type-ahead).
press_until() {
  local key=$1 pattern=$2 end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    grep -aqE -- "$pattern" "$raw" && return 0
    tmx send-keys -t bbs "$key"
    sleep 0.3
  done
  fail "ANSI-BBS: no /$pattern/ after pressing $key"
}
if wait_in_file "$raw" 'Escape character' && press_until x 'No charge may be made' &&
  press_until x 'nnouncements' && press_until i 'closed by foreign host'; then
  text=$(iconv -f CP437 -t UTF-8 "$raw")
  grep -aq '┌──' <<<"$text" && grep -aq '│' <<<"$text" ||
    fail "ANSI-BBS: iconv finds no CP437 box of Page One"
  grep -aq $'\xe2\x94' "$raw" && fail "ANSI-BBS: UTF-8 box-drawing bytes in the CP437 stream"
  clears=$(grep -aoP '\x1b\[2J' "$raw" | wc -l)
  unplaced=$(grep -aoP '\x1b\[2J(?!\x1b\[[0-9;]*[Hf])' "$raw" | wc -l)
  [ "$clears" -ge 3 ] || fail "ANSI-BBS: only $clears clears in the stream"
  [ "$unplaced" -eq 0 ] || fail "ANSI-BBS: $unplaced of $clears clears without a home after them"
fi

# An idle caller: the notice, then the goodbye line, then the close.
stop_listener() { kill "$SERVE_PID" 2>/dev/null; wait "$SERVE_PID" 2>/dev/null; SERVE_PID=""; }
stop_listener
idle_log="$work/idle.log"
SERVE_FORK=1 serve "EXEC:$bin --telnet --idle 0.05 --log $idle_log /0" || e2e_finish
start_lasting_pane idle 80 25 telnet 127.0.0.1 "$SERVE_PORT"
if wait_for idle 'Are you still there'; then
  wait_for idle '^ended=0' && wait_for idle 'Thank you for reading Quillpost Magazine' &&
    wait_for idle 'closed by foreign host'
  screen_of idle | grep -q '^Still no key, so this call ends' ||
    fail "idle: the goodbye is not on a line of its own at the close: $(screen_of idle | tail -4)"
  # telnet's own last words come below it, at the start of a line, never over the masthead.
  screen_of idle | sed -n '/^Still no key/,$p' | grep -q '^Connection closed by foreign host' ||
    fail "idle: telnet's close is not on a line below the goodbye: $(screen_of idle | tail -4)"
fi

# The log: one connect and one end line for each call, the terminal named as the client sent it.
wait_in_file "$idle_log" 'end idle after [0-9]+ s'
grep -Eq 'quillpost\[[0-9]+\]: connect from 127\.0\.0\.1:[0-9]+ terminal "XTERM-256COLOR" 80x25' "$idle_log" ||
  fail "idle log: no connect line: $(cat "$idle_log")"
wait_in_file "$log" 'terminal "ANSI-BBS" 80x25'
wait_in_file "$log" 'terminal "XTERM-256COLOR" 70x20'
ends=$(grep -ac ': end quit after' "$log")
[ "$ends" -eq 3 ] || fail "the log holds $ends quit lines, not 3: $(cat "$log")"
calls=$(grep -ac ': connect from 127\.0\.0\.1:' "$log")
[ "$calls" -eq 4 ] || fail "the log holds $calls connect lines, not 4: $(cat "$log")"

stop_listener
expect_no_leftovers "$dir" "after the calls"
e2e_finish
