# End-to-end: the reading position and the search with the real binary in tmux. Usage:
#   bash test_position.sh /path/to/quillpost
# Reads into an article, quits there with Ctrl-C, checks the kept file, comes back with --resume
# straight to that page and leaves it into its section menu; then searches with F3 and closes
# the window with the screen as it was; last, ends a run on a bulletin page with SIGTERM and checks
# that page was kept.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"

e2e_init position
kept="$E2E_STATE/quillpost/position"
prompt='<D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article'

start_shell pos 80 25 || e2e_finish

# --- quit on page 3 of "The Long Night of the Nodes" -------------------------------------------
type_line pos "'$bin' /0; echo status=\$?"
wait_for pos '<A>nnouncements' || e2e_finish
send_and_wait pos e
wait_for pos 'The Long Night of the Nodes' || e2e_finish
send_and_wait pos b
wait_for pos 'by Ray Okafor' || e2e_finish
send_and_wait pos d
send_and_wait pos d
wait_for pos 'the backups are' || e2e_finish
page_three=$(screen_of pos)
tmx send-keys -t pos C-c  # Ctrl-C: the instant way out, status 0
wait_for pos 'status=0' || e2e_finish
[ "$(cat "$kept" 2>/dev/null)" = "$(printf 'quillpost-position 1\nentry E\nitem B\npage 3')" ] ||
  fail "the kept position is not page 3 of Editor's Corner B: $(cat "$kept" 2>&1)"
ls -A "$E2E_STATE/quillpost" | grep -v '^position$' && fail "a temporary file was left beside the position"

# --- --resume: straight to that page, no opening screens; ESC lands in the section menu ----------
# Clear the pane first, so nothing of the last run can pass for this one.
type_line pos clear
end=$((SECONDS + E2E_DEADLINE_SECONDS))
while screen_of pos | grep -q 'status=0' && [ $SECONDS -lt $end ]; do sleep 0.05; done
type_line pos "'$bin' --resume; echo status=\$?"
wait_for pos 'the backups are' || e2e_finish
wait_for pos "$prompt"
screen_of pos | grep -q 'Press any key' && fail "--resume showed an opening screen"
[ "$(screen_of pos)" = "$page_three" ] || fail "--resume did not show page 3 exactly as it was left"
send_and_wait pos Escape
wait_for pos 'From the Editor.s Desk' || e2e_finish
wait_for pos 'The Long Night of the Nodes'

# --- F3 over the menu: the window, the hits, ESC puts the menu back -------------------------------
menu=$(screen_of pos)
send_and_wait pos F3
wait_for pos 'Search Quillpost Magazine' || e2e_finish
tmx send-keys -t pos -l 'lighthouse'
wait_for pos 'Find: lighthouse'
send_and_wait pos Enter
wait_for pos 'pages? holds? the words' || e2e_finish
wait_for pos '<A> '
send_and_wait pos Escape
[ "$(screen_of pos)" = "$menu" ] || fail "the search window did not put the menu back exactly"

# Instant quit from the menu: the menu is kept.
send_and_wait pos i
wait_for pos 'status=0' || e2e_finish
[ "$(cat "$kept" 2>/dev/null)" = "$(printf 'quillpost-position 1\nentry E')" ] ||
  fail "the kept position is not the Editor's Corner menu: $(cat "$kept" 2>&1)"

# --- SIGTERM on a bulletin page: that page is kept on the way out ----------------------------------
start_shell sig 80 25 || e2e_finish
type_line sig "'$bin' /0; echo status=\$?"
wait_for sig '<A>nnouncements' || e2e_finish
send_and_wait sig n
wait_for sig "$prompt" || e2e_finish
send_and_wait sig d
wait_for sig "$prompt" || e2e_finish
shell_pid=$(tmx display-message -p -t sig '#{pane_pid}')
magazine_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1)
[ -n "$magazine_pid" ] || { fail "SIGTERM: could not find the magazine's process"; e2e_finish; }
kill -TERM "$magazine_pid"
wait_for sig 'status=143' || fail "SIGTERM: not status 143"
[ "$(cat "$kept" 2>/dev/null)" = "$(printf 'quillpost-position 1\nentry N\npage 2')" ] ||
  fail "after SIGTERM the kept position is not NewsStand News page 2: $(cat "$kept" 2>&1)"

e2e_finish
