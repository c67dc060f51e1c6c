# End-to-end: callers who misbehave, each against `quillpost --telnet` started by socat on
# 127.0.0.1 for that one call (socat becomes the program, so its exit status is seen). A hang-up
# in the middle of a screen (closed, and reset), a caller who never reads (the stall rule, made
# short with --stall), a silent caller (the idle rule, made short with --idle), and 100 KB of
# random bytes typed by a caller. Every time: the program ends, with status 0, in bounded time;
# nothing is left running; nothing is written outside the save folder.
# Usage: bash test_remote_faults.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"

e2e_binary "$@"
require_remote

remote_scratch

# Serves one call with the program and the options given.
serve_one() {
  serve "EXEC:$bin --telnet --save-dir $dir/saves $*"
}

# Opens a bash connection to the listener on descriptor CALL, its output copied to FILE by a
# background reader (HELPER_PID).
CALL=""
call_open() {
  local file=$1
  exec {CALL}<>"/dev/tcp/127.0.0.1/$SERVE_PORT" || { fail "could not connect"; return 1; }
  cat <&"$CALL" >"$file" &
  HELPER_PID=$!
}

# Hangs up: the reader and the descriptor closed, so the connection is closed.
call_close() {
  [ -n "$HELPER_PID" ] && kill "$HELPER_PID" 2>/dev/null && wait "$HELPER_PID" 2>/dev/null
  HELPER_PID=""
  exec {CALL}>&-
}

# Presses KEY every half second until FILE holds PATTERN (at most 20 times): the opening screens
# take a key while they draw to finish drawing, and the next to go on. Each key is written from a
# subshell: once the program has closed the call, the write's SIGPIPE ends that, not the script.
press_until() {
  local file=$1 key=$2 pattern=$3 _
  for _ in $(seq 1 20); do
    if ! (printf '%s' "$key" >&"$CALL") 2>/dev/null; then
      fail "the call was closed before /$pattern/ came"
      return 1
    fi
    sleep 0.5
    grep -aqE -- "$pattern" "$file" && return 0
  done
  fail "pressing '$key' never brought /$pattern/"
}

# The program ended by itself in time, with status 0, and left nothing behind.
expect_clean_end() {
  local what=$1 limit=$2
  if wait_gone "$SERVE_PID" "$limit"; then
    [ "$STATUS" = 0 ] ||
      fail "$what: the program ended with status $STATUS: $(tail -c 2000 "$SERVE_LOG")"
  else
    fail "$what: the program did not end"
  fi
  SERVE_PID=""
  expect_no_leftovers "$dir" "$what"
  expect_only_saves "$dir" "$dir/saves" "$what"
}

# CPU time (clock ticks) the process PID has used so far.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

echo "-- hang-up mid-screen"
# --- a hang-up in the middle of a screen: the title drawn at 1200 bps, the caller leaves after a
# second of it --------------------------------------------------------------------------------
if serve_one --baud 1200; then
  call_open "$work/hangup.out"
  sleep 1
  [ -s "$work/hangup.out" ] || fail "hang-up: nothing arrived in the first second"
  call_close
  expect_clean_end "hang-up mid-screen" 10
fi

echo "-- reset mid-screen"
# --- the same, but the caller's side resets the connection (SO_LINGER 0) ---------------------
if serve_one --baud 1200; then
  timeout 1 socat -u "TCP:127.0.0.1:$SERVE_PORT,linger=0" OPEN:/dev/null
  expect_clean_end "reset mid-screen" 10
fi

echo "-- a caller who never reads"
# --- a caller who types but never reads: once the connection's buffers are full (the board's
# socket buffer kept small, as the kernel would otherwise grow it for a long time) the program's
# writes make no progress, and after --stall seconds the session ends -------------------------
if SERVE_LISTEN_OPTS=sndbuf=8192 serve_one --stall 2; then
  keys="$work/keys.sh"
  # Past the opening screens (x is no key on Page One), into the Editor's Corner's first
  # article, then its last and first pages in turn: every key a full screen to send.
  printf '%s\n' 'exec 2>/dev/null' \
    'for _ in 1 2 3 4 5 6; do printf x; sleep 0.4; done; printf e; sleep 0.3; printf a' \
    'for _ in $(seq 1 3000); do printf lblblblblb; sleep 0.01; done' >"$keys"
  started=$SECONDS
  # The caller stays connected far longer than the session may last.
  timeout 60 socat -u "SYSTEM:bash $keys" "TCP:127.0.0.1:$SERVE_PORT,rcvbuf=2048" 2>/dev/null &
  caller=$!
  expect_clean_end "a caller who never reads" 20
  echo "   the session ended after $((SECONDS - started)) s (--stall 2)"
  kill "$caller" 2>/dev/null
  wait "$caller" 2>/dev/null
fi

echo "-- a silent caller"
# --- a silent caller: after --idle the notice, after as long again the end ------------------
if serve_one --idle 0.05; then
  out="$work/idle.out"
  call_open "$out"
  if press_until "$out" x 'nnouncements'; then
    pid=$SERVE_PID
    before=$(cpu_ticks "$pid")
    wait_in_file "$out" '[Ss]till there'
    after=$(cpu_ticks "$pid")
    # Three seconds of waiting for a key: a busy loop would burn them all.
    [ $((after - before)) -lt 50 ] || fail "idle: the program used $((after - before)) ticks of CPU while waiting"
    expect_clean_end "a silent caller" 15
    wait "$HELPER_PID" 2>/dev/null  # the program closed the connection: the reader has its end
    HELPER_PID=""
  else
    expect_clean_end "a silent caller" 15  # with no more keys it ends as idle
  fi
  exec {CALL}>&- 2>/dev/null
fi

echo "-- 100 KB of random bytes"
# --- 100 KB of random bytes typed by a caller on Page One: in one burst as they come (the instant
# quit is soon among them); typed a hundred bytes at a time without the quit keys, so every byte
# reaches the program before the caller hangs up (each menu drops the keys typed ahead, so a
# burst would mostly be dropped); and the same with F2 (ESC O Q) every kilobyte, so the save
# dialog takes names ended by CR: random bytes, and every other time random letters and digits
# (a name it takes) ----------------------------------------------------------------------------
head -c 102400 /dev/urandom >"$work/random.bin"
LC_ALL=C tr -d 'iIqQ\003' <"$work/random.bin" >"$work/random-noquit.bin"
for i in $(seq 0 99); do
  printf '\033OQ'
  if [ $((i % 2)) = 0 ]; then
    tail -c +$((i * 1000 + 1)) "$work/random-noquit.bin" | head -c 24
  else
    tail -c +$((i * 1000 + 1)) "$work/random.bin" | LC_ALL=C tr -dc 'a-z0-9' | head -c 8
  fi
  printf '\r'
  tail -c +$((i * 1000 + 25)) "$work/random-noquit.bin" | head -c 974
done >"$work/random-saves.bin"

# Writes FILE to standard output a piece at a time, 5 ms apart: 100 bytes, or an F2 and the name
# after it up to its CR in one piece.
type_slowly() {
  perl -e 'local $/; open(my $f, "<", $ARGV[0]) or die; binmode $f; my $d = <$f>;
    binmode STDOUT; $| = 1;
    while (length $d) {
      my $n = 100;
      if ($d =~ /^\eOQ[^\r]*\r/) { $n = $+[0] }
      else { my $i = index($d, "\eOQ"); $n = $i if $i > 0 && $i < $n }
      print substr($d, 0, $n, ""); select(undef, undef, undef, 0.005);
    }' "$1"
}

for stream in random random-noquit random-saves; do
  serve_one || continue
  call_open "$work/$stream.out"
  if press_until "$work/$stream.out" x 'nnouncements'; then
    if [ "$stream" = random ]; then
      timeout 30 cat "$work/$stream.bin" >&"$CALL" 2>/dev/null
    else
      timeout 60 bash -c "$(declare -f type_slowly); type_slowly '$work/$stream.bin'" >&"$CALL" 2>/dev/null
    fi
  fi
  sleep 0.5
  call_close
  expect_clean_end "100 KB of random bytes ($stream)" 15 \
    || { KEEP=1; echo "the bytes are kept in $work/$stream.bin" >&2; }
  odd=$(cd "$dir/saves" && find . ! -type d | grep -vE '^\./guest/[0-9]{8}-[0-9]{6}-[0-9a-f]{8}/[A-Za-z0-9_][A-Za-z0-9._-]*$')
  [ -z "$odd" ] || fail "$stream: saved under a name a caller may not use: $odd"
  echo "   $stream: $(find "$dir/saves" -type f | wc -l) files in the save folder so far"
done

e2e_finish
