# End-to-end: reading and saving an article with the real binary in tmux. Usage:
#   bash test_reading.sh /path/to/quillpost
# Pages through an article with PgDn and PgUp, opens the help with F1, saves with F2 and checks
# the file, then leaves through the closing screens.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"

e2e_init reading
e2e_scratch dir

# Fails unless the pane shows no line matching the pattern.
expect_gone() {
  screen_of "$1" | grep -Eq -- "$2" && fail "$1 still shows /$2/"
  return 0
}

start_shell read 80 25 || e2e_finish
type_line read "cd '$dir' && '$bin'; echo status=\$?"
wait_for read 'Press any key' || e2e_finish
send_and_wait read x
wait_for read 'No charge may be made' || e2e_finish
send_and_wait read x
wait_for read '<A>nnouncements' || e2e_finish

# Editor's Corner, the editor's letter.
send_and_wait read e
wait_for read "From the Editor's Desk" || e2e_finish
send_and_wait read a
wait_for read 'by Della Harmon' || e2e_finish
wait_for read '<D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article'
first_page=$(screen_of read)

send_and_wait read NPage
expect_gone read 'by Della Harmon'
wait_for read '<D>Pgdown'
send_and_wait read PPage
wait_for read 'by Della Harmon'
[ "$(screen_of read)" = "$first_page" ] || fail "PgUp did not bring back the first page exactly"

# F1: the help window over the page; any key puts the page back as it was.
send_and_wait read F1
wait_for read 'Quillpost Help!'
wait_for read 'PgDn, \[D\] = Page Down'
send_and_wait read x
expect_gone read 'Quillpost Help!'
[ "$(screen_of read)" = "$first_page" ] || fail "the help window did not restore the page exactly"

# F2 from the second page: the dialog, the name, and back on the first page.
send_and_wait read NPage
send_and_wait read F2
wait_for read 'Save this article as :'
wait_for read '\( ESC to abort \)'
tmx send-keys -t read -l 'letter.txt'
wait_for read 'letter\.txt'
send_and_wait read Enter
wait_for read 'by Della Harmon'
expect_gone read 'Save this article as'

if [ -f "$dir/letter.txt" ]; then
  file="$dir/letter.txt"
  # The header: CR LF, seven spaces and a double-line tee (CP437 0xCC), then the notice.
  head -c 10 "$file" | od -An -tx1 | tr -d ' \n' | grep -q '^0d0a20202020202020cc$' \
    || fail "the saved file does not start with the header line"
  grep -aq 'This article is Copyrighted (c) Quillpost Magazine' "$file" \
    || fail "the saved file has no copyright line"
  grep -aq "From the Editor's Desk" "$file" || fail "the saved file does not hold the article"
  grep -aq $'\r\r$' "$file" || fail "the saved file's lines do not end in CR CR LF"
  grep -aq $'\x1b' "$file" && fail "the saved file still holds escape sequences"
  lines=$(wc -l <"$file")
  [ "$lines" -ge 200 ] || fail "the saved file has only $lines lines"
else
  fail "F2 and Enter did not write $dir/letter.txt"
fi

# A save past the file size limit (ulimit -f) is a failed save the reader is told of, not the
# end of the program with the terminal left raw.
start_shell limited 80 25 || e2e_finish
type_line limited "cd '$dir' && (ulimit -f 1; exec '$bin'); echo status=\$?"
wait_for limited 'Press any key' || e2e_finish
send_and_wait limited x
wait_for limited 'No charge may be made' || e2e_finish
send_and_wait limited x
wait_for limited '<A>nnouncements' || e2e_finish
send_and_wait limited e
wait_for limited "From the Editor's Desk" || e2e_finish
send_and_wait limited a
wait_for limited 'by Della Harmon' || e2e_finish
send_and_wait limited F2
wait_for limited 'Save this article as :'
tmx send-keys -t limited -l 'big.txt'
wait_for limited 'big\.txt'
send_and_wait limited Enter
wait_for limited 'could not write big\.txt'
# As after any failed save, a key leaves the article for its menu.
send_and_wait limited x
wait_for limited '<R>eturn to PageOne'
tmx send-keys -t limited i
wait_for limited 'status=[0-9]+' && { screen_of limited | grep -q 'status=0' || fail "a save past the size limit: $(screen_of limited | grep status=)"; }

# ESC leaves the article (wait for the screen to change so it is not read as Alt+key).
send_and_wait read Escape
wait_for read '<R>eturn to PageOne'
send_and_wait read q
send_and_wait read x
send_and_wait read x
wait_for read 'Please strike a key to return to DOS'
tmx send-keys -t read x
wait_for read 'status=[0-9]+' && { screen_of read | grep -q 'status=0' || fail "the magazine did not end with status 0"; }

e2e_finish
