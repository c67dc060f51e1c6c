# End-to-end: quillpost as a BBS door. A small harness stands in for the board: socat accepts one
# caller on 127.0.0.1 and runs a script that moves the connection to descriptor 5, points
# standard input and output elsewhere, writes a DOOR32.SYS naming comm type 2 (telnet) and handle
# 5, and execs `quillpost --door DOOR32.SYS --save-dir DIR`. Debian's telnet client in tmux is the
# caller: reads an article, saves it, leaves. The file lands in the caller's own folder, the
# program ends with status 0 and nothing is left running.
# Usage: bash test_door.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"

e2e_binary "$@"
require_remote
need_telnet
"$bin" --help | grep -qE -- '^ +--door' || { echo "SKIP: this quillpost has no --door"; exit 77; }

e2e_init door
dir=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-e2e-XXXXXX")
mkdir "$dir/run" "$dir/saves" "$dir/board"
trap '[ -n "$SERVE_PID" ] && kill "$SERVE_PID" 2>/dev/null; e2e_cleanup; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
cd "$dir/run" || exit 1

# The drop file: comm type, handle, baud, board software, user record, real name, handle, security
# level, minutes left, emulation (1: ANSI), node.
printf '%s\r\n' 2 5 38400 'Test Board 1.0' 7 'Ada Quill' 'NightOwl' 30 45 1 1 >"$dir/board/DOOR32.SYS"
cat >"$dir/board/door.sh" <<DOOR
#!/bin/bash
# The connection moves to descriptor 5; the door must not find it on 0 or 1.
exec 5<&0 </dev/null >>"$dir/board/stdout" 2>>"$dir/board/stderr"
exec "$bin" --door "$dir/board/DOOR32.SYS" --save-dir "$dir/saves"
DOOR
chmod +x "$dir/board/door.sh"
serve "EXEC:$dir/board/door.sh" || e2e_finish
door_pid=$SERVE_PID

start_shell caller 80 25 || e2e_finish
type_line caller "clear; telnet 127.0.0.1 $SERVE_PORT; echo telnet-ended"
wait_for caller 'Press any key' || e2e_finish
send_and_wait caller x
wait_for caller 'No charge may be made' || e2e_finish
send_and_wait caller x
wait_for caller 'nnouncements' || e2e_finish
send_and_wait caller e
wait_for caller "From the Editor's Desk" || e2e_finish
send_and_wait caller a
wait_for caller 'by Della Harmon' || e2e_finish
send_and_wait caller F2
wait_for caller 'Save this article as :' || e2e_finish
tmx send-keys -t caller -l 'letter.txt'
wait_for caller 'letter\.txt'
send_and_wait caller Enter
wait_for caller 'by Della Harmon'
send_and_wait caller Escape
wait_for caller "From the Editor's Desk"
tmx send-keys -t caller i
wait_for caller 'Connection closed by foreign host'

if wait_gone "$door_pid" 10; then
  [ "$STATUS" = 0 ] || fail "the door ended with status $STATUS: $(cat "$dir/board/stderr")"
fi
SERVE_PID=""
[ -s "$dir/board/stdout" ] && fail "the door wrote to its standard output, not to the connection"

mapfile -t saved < <(cd "$dir/saves" && find . -type f)
if [ ${#saved[@]} -ne 1 ]; then
  fail "expected one saved file, the save folder holds: ${saved[*]:-nothing}"
else
  case "${saved[0]}" in
    ./guest/*) fail "the door caller's save went to the guests' folder: ${saved[0]}" ;;
    ./*/letter.txt) grep -aq "From the Editor's Desk" "$dir/saves/${saved[0]}" \
                      || fail "the saved file does not hold the article" ;;
    *) fail "the save is not letter.txt in a folder of the caller's own: ${saved[0]}" ;;
  esac
fi
expect_only_saves "$dir/run" "$dir/saves" "after the door call"
expect_no_leftovers "$dir" "after the door call"
e2e_finish
