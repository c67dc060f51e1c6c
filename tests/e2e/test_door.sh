# End-to-end: quillpost as a BBS door. A small harness stands in for the board: socat accepts one
# caller on 127.0.0.1 and runs a script that moves the connection to descriptor 5, points
# standard input and output elsewhere, writes a DOOR32.SYS naming comm type 2 (telnet) and handle
# 5, and execs `quillpost --door DOOR32.SYS --save-dir DIR`. Debian's telnet client in tmux is the
# caller: reads an article, saves it, leaves. The file lands in the caller's own folder (also
# for a handle that looks like a path), the program ends with status 0 and nothing is left
# running.
# Usage: bash test_door.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"

e2e_binary "$@"
require_remote
need_telnet

e2e_init door
remote_scratch
board=$work  # the board's own files

cat >"$board/door.sh" <<DOOR
#!/bin/bash
# The connection moves to descriptor 5; the door must not find it on 0 or 1.
exec 5<&0 </dev/null >>"$board/stdout" 2>>"$board/stderr"
exec "$bin" --door "$board/DOOR32.SYS" --save-dir "$dir/saves"
DOOR
chmod +x "$board/door.sh"

# One call from a caller with the handle given: read the letter, save it, leave. Then the save
# is letter.txt in one folder of the caller's own right under the save folder (never the guests'),
# and nothing else was written.
door_call() {
  local handle=$1
  rm -rf "${dir:?}/saves/"* "$board/stdout" "$board/stderr"
  # The drop file: comm type, handle, baud, board software, user record, real name, handle,
  # security level, minutes left, emulation (1: ANSI), node.
  printf '%s\r\n' 2 5 38400 'Test Board 1.0' 7 'Ada Quill' "$handle" 30 45 1 1 >"$board/DOOR32.SYS"
  serve "EXEC:$board/door.sh" || return 1
  local door_pid=$SERVE_PID

  start_shell caller 80 25 || return 1
  type_line caller "clear; telnet 127.0.0.1 $SERVE_PORT; echo telnet-ended"
  wait_for caller 'Press any key' || return 1
  send_and_wait caller x
  wait_for caller 'No charge may be made' || return 1
  send_and_wait caller x
  wait_for caller 'nnouncements' || return 1
  send_and_wait caller e
  wait_for caller "From the Editor's Desk" || return 1
  send_and_wait caller a
  wait_for caller 'by Della Harmon' || return 1
  send_and_wait caller F2
  wait_for caller 'Save this article as :' || return 1
  tmx send-keys -t caller -l 'letter.txt'
  wait_for caller 'letter\.txt'
  send_and_wait caller Enter
  wait_for caller 'by Della Harmon'
  send_and_wait caller Escape
  wait_for caller "From the Editor's Desk"
  tmx send-keys -t caller i
  wait_for caller 'Connection closed by foreign host'

  if wait_gone "$door_pid" 10; then
    [ "$STATUS" = 0 ] || fail "$handle: the door ended with status $STATUS: $(cat "$board/stderr")"
  fi
  SERVE_PID=""
  [ -s "$board/stdout" ] && fail "$handle: the door wrote to its standard output, not to the connection"

  local saved
  mapfile -t saved < <(cd "$dir/saves" && find . -type f)
  if [ ${#saved[@]} -ne 1 ]; then
    fail "$handle: expected one saved file, the save folder holds: ${saved[*]:-nothing}"
  else
    case "${saved[0]}" in
      ./guest/*) fail "$handle: the door caller's save went to the guests' folder: ${saved[0]}" ;;
      ./*/*/*) fail "$handle: the save is deeper than a folder of the caller's own: ${saved[0]}" ;;
      ./*/letter.txt) grep -aq "From the Editor's Desk" "$dir/saves/${saved[0]}" \
                        || fail "$handle: the saved file does not hold the article" ;;
      *) fail "$handle: the save is not letter.txt in a folder of the caller's own: ${saved[0]}" ;;
    esac
    echo "   $handle: saved as saves/${saved[0]#./}"
  fi
  expect_only_saves "$dir" "$dir/saves" "$handle"
  expect_no_leftovers "$dir" "$handle"
}

# A plain handle, and one that would climb out of the save folder if taken as a path.
for handle in 'NightOwl' '../../Evil Owl/..'; do
  door_call "$handle"
done
e2e_finish
