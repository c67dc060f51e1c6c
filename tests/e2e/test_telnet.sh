# End-to-end: a telnet caller. Debian's telnet client in tmux connects to socat on 127.0.0.1, which
# starts `quillpost --telnet --save-dir DIR` for the call, as the manual's socat line does. The
# caller reads an article, saves it, tries a name outside the folder, and leaves; the one file is
# in the guests' folder and nothing is left running. Usage: bash test_telnet.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"

e2e_binary "$@"
require_remote
need_telnet

e2e_init telnet
remote_scratch
# The listener stops as a sysop stops it; the calls it started must end by themselves.
stop() {
  [ -n "$SERVE_PID" ] && kill "$SERVE_PID" 2>/dev/null && wait "$SERVE_PID" 2>/dev/null
  SERVE_PID=""
}
SERVE_FORK=1 serve "EXEC:$bin --telnet --save-dir $dir/saves --guest-saves keep" || e2e_finish

start_shell caller 80 25 || e2e_finish
type_line caller "clear; telnet 127.0.0.1 $SERVE_PORT; echo telnet-ended"
wait_for caller 'Press any key' || e2e_finish
send_and_wait caller x
wait_for caller 'No charge may be made' || e2e_finish
send_and_wait caller x
wait_for caller 'nnouncements' || e2e_finish

# The Editor's Corner, its letter; a page on and back.
send_and_wait caller e
wait_for caller "From the Editor's Desk" || e2e_finish
send_and_wait caller a
wait_for caller 'by Della Harmon' || e2e_finish
wait_for caller '<D>Pgdown'
send_and_wait caller d
wait_for caller '<D>Pgdown'
screen_of caller | grep -q 'by Della Harmon' && fail "D did not turn the page"
send_and_wait caller u
wait_for caller 'by Della Harmon'

# F2 and a name: the file goes to the guests' folder under the save folder.
send_and_wait caller F2
wait_for caller 'Save this article as :' || e2e_finish
tmx send-keys -t caller -l 'letter.txt'
wait_for caller 'letter\.txt'
send_and_wait caller Enter
wait_for caller 'by Della Harmon'
screen_of caller | grep -q 'Save this article as' && fail "the save dialog is still up after Enter"

# A name that climbs out of the folder gets the "cannot open" box and creates nothing; the key
# after it goes back to the menu.
send_and_wait caller F2
wait_for caller 'Save this article as :' || e2e_finish
tmx send-keys -t caller -l '../../outside.txt'
wait_for caller 'outside\.txt'
send_and_wait caller Enter
wait_for caller 'cannot open' || e2e_finish
send_and_wait caller x
wait_for caller "From the Editor's Desk"

# Leave: the instant quit; the connection closes.
tmx send-keys -t caller i
wait_for caller 'Connection closed by foreign host' && wait_for caller '^telnet-ended'

# The session's own folder under the guests' folder, kept as asked.
saved=$(find "$dir/saves/guest" -mindepth 2 -maxdepth 2 -name letter.txt | head -1)
saved=${saved:-$dir/saves/guest/ID/letter.txt}
if [ -f "$saved" ]; then
  grep -aq 'This article is Copyrighted (c) Quillpost Magazine' "$saved" \
    || fail "the saved file has no copyright line"
  grep -aq "From the Editor's Desk" "$saved" || fail "the saved file does not hold the article"
  grep -aq $'\xff' "$saved" && fail "the saved file holds telnet bytes (IAC)"
  grep -aq $'\x1b' "$saved" && fail "the saved file holds escape sequences"
else
  fail "F2 did not write $saved; the save folder holds: $(cd "$dir/saves" && find . -type f)"
fi
others=$(cd "$dir/saves" && find . -type f ! -path "./guest/*/letter.txt")
[ -z "$others" ] || fail "the save folder holds more than the one save: $others"
expect_only_saves "$dir" "$dir/saves" "after the call"
[ -z "$(ls -A "$dir/run")" ] || fail "the call wrote into the directory it was started in: $(ls -A "$dir/run")"

stop
expect_no_leftovers "$dir" "after the caller left"
e2e_finish
