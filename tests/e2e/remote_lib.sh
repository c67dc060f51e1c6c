# Helpers for end-to-end runs of quillpost serving callers over TCP on 127.0.0.1: a listener
# (socat) on a free random port, callers (Debian's telnet client in tmux, or a bash client on
# /dev/tcp), and checks that nothing is left behind. Source it after lib.sh.

# Exits 77 (skipped) unless socat is installed; `need_telnet` also wants the telnet client.
require_remote() {
  e2e_need socat
}
need_telnet() {
  e2e_need telnet
}

SERVE_PID=""
SERVE_PORT=""

# Starts socat listening on 127.0.0.1 at a free random port, running the rest of the arguments
# (one socat address, e.g. EXEC:"...") for a caller. Sets SERVE_PORT and SERVE_PID. With
# SERVE_FORK=1 every caller gets a process of their own and socat stays; otherwise socat takes one
# caller and becomes the program (nofork), so SERVE_PID is the program's pid and `wait` gives its
# status. SERVE_LISTEN_OPTS adds socat options to the listening socket (the accepted one inherits
# them). Tries other ports while the one picked is taken. After remote_scratch, socat's messages
# and the program's standard error stay in SERVE_LOG, in $work, for a failure to show.
SERVE_LOG=""
serve() {
  local address=$1 log attempt opts
  log=$(mktemp "${work:-${TMPDIR:-/tmp}}/quillpost-socat-XXXXXX")
  for attempt in $(seq 1 20); do
    SERVE_PORT=$((20000 + RANDOM % 40000))
    opts="TCP-LISTEN:$SERVE_PORT,bind=127.0.0.1,reuseaddr${SERVE_LISTEN_OPTS:+,$SERVE_LISTEN_OPTS}"
    if [ "${SERVE_FORK:-0}" = 1 ]; then
      opts="$opts,fork"
      socat -d -d "$opts" "$address" 2>"$log" &
    else
      socat -d -d "$opts" "$address,nofork" 2>"$log" &
    fi
    SERVE_PID=$!
    local end=$((SECONDS + 5))
    while [ $SECONDS -lt $end ] && kill -0 "$SERVE_PID" 2>/dev/null; do
      if grep -q 'listening on' "$log"; then
        SERVE_LOG=$log
        [ -n "${work:-}" ] || rm -f "$log"
        return 0
      fi
      sleep 0.05
    done
    kill "$SERVE_PID" 2>/dev/null
    wait "$SERVE_PID" 2>/dev/null
  done
  cat "$log" >&2
  rm -f "$log"
  SERVE_PID=""
  fail "socat could not listen on 127.0.0.1"
}

# Waits (at most SECONDS, default 10) for process PID, one of this shell's children, to end; sets
# STATUS to its exit status. Fails, and kills it, when it does not end in time.
STATUS=""
wait_gone() {
  local pid=$1 limit=${2:-10} end
  end=$((SECONDS + limit))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    STATUS=""
    fail "process $pid was still running after ${limit}s"
    return 1
  fi
  wait "$pid" 2>/dev/null
  STATUS=$?
  return 0
}

# The pids of processes still running whose command line holds TEXT (the test's own temporary
# folder, so only this test's processes match).
leftovers() {
  local text=$1 p
  for p in /proc/[0-9]*; do
    [ -r "$p/cmdline" ] || continue
    [ "${p#/proc/}" = "$$" ] && continue
    tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -qF -- "$text" && echo "${p#/proc/}"
  done
  return 0
}

# Fails when a process mentioning TEXT is still running a little while after everything should
# have ended, and kills it by pid.
expect_no_leftovers() {
  local text=$1 what=$2 pids end=$((SECONDS + 5))
  while :; do
    pids=$(leftovers "$text")
    [ -z "$pids" ] && return 0
    [ $SECONDS -ge $end ] && break
    sleep 0.1
  done
  fail "$what: processes left behind: $(for p in $pids; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
  for p in $pids; do kill -KILL "$p" 2>/dev/null; done
  return 1
}

# Fails when FOLDER holds a file anywhere but under SAVES (the save folder).
expect_only_saves() {
  local folder=$1 saves=$2 what=$3 stray
  stray=$(find "$folder" \( -path "$saves" -o -path "$saves/*" \) -prune -o ! -type d -print)
  [ -z "$stray" ] || fail "$what: files outside the save folder: $stray"
}

# Scratch folders for a run: the program runs in $dir/run and saves under $dir/saves; the test's
# own files go in $work. When the script ends, `stop_all` ends the listener, the script's own
# helper process (HELPER_PID) and anything still running from $dir, then the folders go (kept
# with KEEP=1). Call it after e2e_init, if any, and it leaves the script in $dir/run.
HELPER_PID=""
remote_scratch() {
  dir=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-e2e-XXXXXX")
  work=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-e2e-XXXXXX")
  mkdir "$dir/run" "$dir/saves"
  trap 'stop_all; e2e_cleanup; [ -n "${KEEP:-}" ] || rm -rf "$dir" "$work"' EXIT
  cd "$dir/run" || exit 1
}
stop_all() {
  [ -n "$HELPER_PID" ] && kill "$HELPER_PID" 2>/dev/null
  [ -n "$SERVE_PID" ] && kill -KILL "$SERVE_PID" 2>/dev/null
  for p in $(leftovers "$dir"); do kill -KILL "$p" 2>/dev/null; done
  return 0
}
