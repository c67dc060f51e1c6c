# End-to-end under wine: quillpost.exe as a door on a Windows board. The board is door_launcher.exe
# (tests/windows): it listens on 127.0.0.1, accepts one caller, writes a DOOR32.SYS of comm type 2
# with the accepted socket's handle and starts `quillpost.exe --door DOOR32.SYS --save-dir DIR`
# with the socket inherited. A telnet caller in Python (caller.py) negotiates as a BBS
# terminal, reads Page One, pages an article, saves it and hangs up. The Linux build gets the same
# call as a door (socat's accepted connection on descriptor 5, the same drop file otherwise):
# both callers saw the same bytes, both saves are the same bytes in a folder of the caller's own,
# and each door ends soon after the hang-up with status 0.
# Usage: bash wine_door.sh /path/to/quillpost.exe /path/to/linux/quillpost /path/to/door_launcher.exe
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"
. "$here/wine_lib.sh"

wine_binaries "$@"
launcher=${3:?the path of door_launcher.exe}
e2e_need python3
require_remote
remote_scratch
mkdir -p "$work/lin/saves" "$work/win/saves"

# The caller: opening screens, Page One, the Editor's Corner, its first article paged down
# (PgDn as an ANSI terminal sends it) and saved (F2), back to the menu, then the hang-up.
steps=(
  'wait:Press any key' 'send:x' 'wait:No charge may be made' 'send:x' 'wait:nnouncements'
  'send:e' "wait:From the Editor's Desk" 'send:a' 'wait:by Della Harmon'
  'wait:Quit this article' 'send:\e[6~' 'wait:Quit this article'
  'send:\eOQ' 'wait:Save this article as :' 'send:letter.txt\r' 'send:\e'
  "wait:From the Editor's Desk"
)

# Waits at most 10 s for PID to end after the hang-up at HUNG_UP (ms); says how long it took.
ended_after_hang_up() {
  local pid=$1 who=$2 hung_up=$3
  wait_gone "$pid" 10 || return 1
  echo "   $who: ended $(( $(date +%s%3N) - hung_up )) ms after the hang-up, status $STATUS"
  [ "$STATUS" = 0 ] || fail "$who: the door ended with status $STATUS"
}

# SAVED: the one file under SAVES, letter.txt in a folder of the caller's own ("" when not so).
# On Windows a caller's folder is locked through a file of its own, which stays.
SAVED=""
saved_file() {
  local saves=$1 who=$2 found
  SAVED=""
  mapfile -t found < <(cd "$saves" && find . -type f ! -name .quillpost-lock)
  case "${#found[@]}:${found[0]:-}" in
    1:./guest/*) fail "$who: the save went to the guests' folder: ${found[0]}" ;;
    1:./*/letter.txt) SAVED="$saves/${found[0]#./}" ;;
    *) fail "$who: expected letter.txt in a folder of the caller's own, found: ${found[*]:-nothing}" ;;
  esac
}

# --- quillpost.exe behind door_launcher.exe -----------------------------------------------------
cd "$work/win" || exit 1
wine "$launcher" port DOOR32.SYS "$winbin" --door DOOR32.SYS --save-dir saves \
  </dev/null >launcher.out 2>launcher.err &
win_pid=$!
end=$((SECONDS + 30))
while [ ! -s port ] && [ $SECONDS -lt $end ] && kill -0 $win_pid 2>/dev/null; do sleep 0.05; done
[ -s port ] || { fail "door_launcher.exe did not listen: $(cat launcher.err)"; e2e_finish; }
python3 "$here/caller.py" --telnet "$(cat port)" stream "${steps[@]}" || fail "quillpost.exe: the call did not go through"
hung_up=$(date +%s%3N)
ended_after_hang_up $win_pid quillpost.exe "$hung_up"
saved_file "$work/win/saves" quillpost.exe
win_save=$SAVED

# --- the Linux build as a door, for the same call -------------------------------------------------
cd "$work/lin" || exit 1
printf '%s\r\n' 2 5 38400 'Test Board 1.0' 7 'Ada Quill' Ada 30 45 1 1 >DOOR32.SYS
cat >door.sh <<DOOR
#!/bin/bash
exec 5<&0 </dev/null >>"$work/lin/stdout" 2>>"$work/lin/stderr"
exec "$linbin" --door "$work/lin/DOOR32.SYS" --save-dir "$work/lin/saves"
DOOR
chmod +x door.sh
serve "EXEC:$work/lin/door.sh" || e2e_finish
python3 "$here/caller.py" --telnet "$SERVE_PORT" stream "${steps[@]}" || fail "Linux: the call did not go through"
hung_up=$(date +%s%3N)
ended_after_hang_up "$SERVE_PID" Linux "$hung_up"
SERVE_PID=""
saved_file "$work/lin/saves" Linux
lin_save=$SAVED

# The same bytes, up to where the first of the two hang-ups cut them.
shown=$(stat -c %s "$work/lin/stream" "$work/win/stream" | sort -n | head -n 1)
cmp -n "$shown" "$work/lin/stream" "$work/win/stream" || fail "the two callers were sent different bytes"
[ -n "$win_save" ] && [ -n "$lin_save" ] && { cmp "$lin_save" "$win_save" || fail "the two saves differ"; }
e2e_finish
