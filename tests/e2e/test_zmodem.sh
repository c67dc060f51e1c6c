# End-to-end: a ZMODEM download through a real telnet connection. socat on 127.0.0.1 starts
# `quillpost --telnet --save-dir DIR --zmodem` for one caller. The caller is Debian's telnet client
# (8-bit, no escape character) on a pseudo-terminal, driven by a script that reads the article,
# saves it, and then hands the connection to `rz`, as a BBS terminal receives a download on its
# own. The file rz receives is the saved file byte for byte; sz does not outlive the call; the
# program ends with status 0 once the caller hangs up. Usage: bash test_zmodem.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"

e2e_binary "$@"
require_remote
need_telnet
command -v rz >/dev/null && command -v sz >/dev/null || { echo "SKIP: lrzsz is not installed"; exit 77; }

remote_scratch
mkdir "$work/inbox"

serve "EXEC:$bin --telnet --save-dir $dir/saves --guest-saves keep --zmodem" || e2e_finish
program=$SERVE_PID

# The caller's side: keys after each screen has come, then rz on the connection.
cat >"$work/caller.sh" <<'CALLER'
#!/bin/bash
# $1: a log of what arrived before rz took over; $2: rz's folder.
log=$1
: >"$log"
# Collects what arrives until the log holds PATTERN (10 s at most).
screen() {
  local end=$((SECONDS + 10))
  while [ $SECONDS -lt $end ]; do
    timeout 0.3 cat >>"$log"
    grep -aq -- "$1" "$log" && return 0
  done
  echo "caller: no /$1/ came" >&2
  exit 1
}
# The opening screens take a key to finish drawing and the next to go on.
for _ in $(seq 1 20); do
  printf x
  timeout 0.5 cat >>"$log"
  grep -aq 'nnouncements' "$log" && break
done
screen 'nnouncements'
printf e; screen "From the Editor's Desk"
printf a; screen 'by Della Harmon'
printf '\033OQ'; screen 'Save this article as'
printf 'letter.txt\r'
cd "$2" || exit 1
rz --binary --overwrite 2>>"$log.rz"
echo $? >"$log.status"
CALLER
timeout 90 socat "EXEC:telnet -8 -E 127.0.0.1 $SERVE_PORT,pty,raw,echo=0" \
  "EXEC:bash $work/caller.sh $work/screens.log $work/inbox" 2>"$work/socat.err" &
HELPER_PID=$!

# socat's own status says nothing here: the program's first page, drawn again after the
# transfer, meets a caller's side that has already closed.
wait_gone "$HELPER_PID" 60
HELPER_PID=""
rz_status=$(cat "$work/screens.log.status" 2>/dev/null)
[ "$rz_status" = 0 ] \
  || fail "rz ended with status ${rz_status:-none}: $(cat "$work/socat.err" "$work/screens.log.rz" 2>/dev/null | tail -5)"
saved=$(find "$dir/saves/guest" -mindepth 2 -maxdepth 2 -name letter.txt | head -1)
saved=${saved:-$dir/saves/guest/ID/letter.txt}
got="$work/inbox/letter.txt"
if [ ! -f "$saved" ]; then
  fail "the save did not write $saved"
elif [ ! -f "$got" ]; then
  fail "rz received nothing; the inbox holds: $(ls -A "$work/inbox")"
elif ! cmp -s "$saved" "$got"; then
  fail "rz received $(wc -c <"$got") bytes that differ from the saved file's $(wc -c <"$saved")"
fi

# The caller has hung up: the program ends by itself, and sz with it.
if wait_gone "$program" 15; then
  [ "$STATUS" = 0 ] || fail "the program ended with status $STATUS"
fi
SERVE_PID=""
expect_no_leftovers "$dir" "after the download"
expect_only_saves "$dir" "$dir/saves" "after the download"
e2e_finish
