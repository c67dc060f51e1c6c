# Helpers for end-to-end runs of quillpost in tmux: one private tmux server per script, panes with
# a known locale and terminal type, and polling of the pane against a deadline.
# Source it, then call e2e_init.

E2E_SOCKET=""
E2E_STATE=""
E2E_DEADLINE_SECONDS=${E2E_DEADLINE_SECONDS:-10}
E2E_FAILURES=0
E2E_SCRATCH=()

# Ends the script as skipped (77, which CTest reports as "Skipped"), saying why in the one
# format every script uses: "SKIP: <why>".
e2e_skip() {
  echo "SKIP: $*"
  exit 77
}

# Skips the script unless every tool named is installed.
e2e_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
  done
}

# Checks the script's arguments (the path of the quillpost binary); sets `bin` to the binary's
# absolute path.
e2e_args() {
  if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: bash $(basename "$0") /path/to/quillpost" >&2
    exit 2
  fi
  bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
}

# e2e_args, and tmux: without it the script is skipped.
e2e_binary() {
  e2e_args "$@"
  e2e_need tmux
}

# Makes a private scratch folder and sets the variable named NAME (default `work`) to its path;
# it is removed however the script ends, unless KEEP is set.
e2e_scratch() {
  local folder
  folder=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-e2e-XXXXXX") || exit 1
  E2E_SCRATCH+=("$folder")
  printf -v "${1:-work}" '%s' "$folder"
  trap e2e_cleanup EXIT
}

# Starts a private tmux server name and makes sure it is killed however the script ends. The
# panes get a private XDG_STATE_HOME, so the reader's own kept position is never read or written.
e2e_init() {
  E2E_SOCKET="qp-e2e-${1:-run}-$$"
  E2E_STATE=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-e2e-state-XXXXXX")
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  [ -n "$E2E_SOCKET" ] && tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1
  [ -n "${KEEP:-}" ] || for folder in "${E2E_SCRATCH[@]}"; do rm -rf "$folder"; done
  if [ -n "${E2E_STATE:-}" ]; then
    # A program in a pane keeps its position as the hang-up of kill-server ends it, which may be
    # after the kill-server returns: the private state folder goes once no process has it.
    local end=$((SECONDS + 5))
    while [ $SECONDS -lt $end ] && grep -qsF -- "XDG_STATE_HOME=$E2E_STATE" /proc/[0-9]*/environ; do
      sleep 0.05
    done
    rm -rf "$E2E_STATE"
  fi
  return 0
}

# tmux on the private server.
tmx() {
  tmux -L "$E2E_SOCKET" -f /dev/null "$@"
}

# Prints a message and counts a failure; the script goes on with its next case.
fail() {
  echo "FAIL: $*" >&2
  E2E_FAILURES=$((E2E_FAILURES + 1))
  return 1
}

# Starts session NAME, COLS x ROWS, running the rest of the arguments with LANG=C.UTF-8,
# TERM=xterm-256color and the script's private XDG_STATE_HOME.
start_pane() {
  local name=$1 cols=$2 rows=$3
  shift 3
  # A session of that name is replaced only once its successor runs: killing the server's last
  # session makes the server exit, and a new-session sent while it exits fails with "server
  # exited unexpectedly".
  local fresh="$name-next"
  tmx new-session -d -s "$fresh" -x "$cols" -y "$rows" \
    env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm-256color XDG_STATE_HOME="$E2E_STATE" "$@"
  tmx set-option -t "$fresh" remain-on-exit on >/dev/null
  tmx kill-session -t "=$name" >/dev/null 2>&1
  tmx rename-session -t "=$fresh" "$name"
}

# Starts session NAME like start_pane, for a program whose last words count: once it ends, the
# pane shows "ended=STATUS" and stays. (tmux 3.3 throws away what a pane's program wrote just
# before it exited when it sees the exit before it has read those bytes.)
start_lasting_pane() {
  local name=$1 cols=$2 rows=$3
  shift 3
  start_pane "$name" "$cols" "$rows" sh -c '"$@"; echo "ended=$?"; exec sleep 3600' sh "$@"
}

# Starts session NAME, COLS x ROWS, with an interactive shell whose prompt is "e2e$ ".
start_shell() {
  local name=$1 cols=$2 rows=$3
  start_pane "$name" "$cols" "$rows" env PS1='e2e$ ' bash --norc --noprofile -i
  wait_for "$name" 'e2e\$' || return 1
}

# The pane's text, one line a row.
screen_of() {
  tmx capture-pane -p -t "$1"
}

# Waits until the pane shows a line matching the extended regex; on timeout prints the pane and
# fails.
wait_for() {
  local name=$1 pattern=$2 end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    screen_of "$name" | grep -Eq -- "$pattern" && return 0
    sleep 0.05
  done
  echo "--- pane $name, waiting for /$pattern/:" >&2
  screen_of "$name" >&2
  fail "timed out waiting for /$pattern/ in $name"
}

# Waits until FILE holds a line matching the extended regex (at most E2E_DEADLINE_SECONDS); on
# timeout fails with the file's tail.
wait_in_file() {
  local file=$1 pattern=$2 end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    grep -aqE -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "timed out waiting for /$pattern/ in $file: $(tail -c 300 "$file" 2>/dev/null)"
}

# Sends tmux key names to the pane and waits until its screen has changed.
send_and_wait() {
  local name=$1
  shift
  local before end=$((SECONDS + E2E_DEADLINE_SECONDS))
  before=$(screen_of "$name")
  tmx send-keys -t "$name" "$@"
  while [ $SECONDS -lt $end ]; do
    [ "$(screen_of "$name")" != "$before" ] && return 0
    sleep 0.05
  done
  fail "the screen of $name did not change after keys: $*"
}

# Types a shell command line into the pane and presses Enter.
type_line() {
  tmx send-keys -t "$1" -l "$2"
  tmx send-keys -t "$1" Enter
}

# Checks that the shell in pane NAME has its terminal back: echo and canonical mode, as `stty -a`
# typed there prints them (LABEL for messages).
check_restored() {
  local name=$1 label=$2
  type_line "$name" "clear; stty -a"
  wait_for "$name" 'icanon' || return 1
  local after
  after=$(screen_of "$name")
  grep -Eq '(^| )icanon( |;|$)' <<<"$after" || fail "$label: canonical mode not restored"
  grep -Eq '(^| )echo( |;|$)' <<<"$after" || fail "$label: echo not restored"
}

# Checks that pane NAME's terminal is in raw mode (no echo, no line editing) while a program runs
# there (LABEL for messages); says nothing where its modes cannot be read.
check_raw() {
  local name=$1 label=$2 modes
  modes=$(stty -F "$(tmx display-message -p -t "$name" '#{pane_tty}')" -a 2>/dev/null)
  [ -n "$modes" ] || return 0
  grep -Eq '(^| )-echo( |;|$)' <<<"$modes" || fail "$label: echo is on while the magazine runs"
  grep -Eq '(^| )-icanon( |;|$)' <<<"$modes" || fail "$label: canonical mode is on while it runs"
}

# Ends the script: 0 when every case passed.
e2e_finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then
    echo "$E2E_FAILURES end-to-end check(s) failed" >&2
    exit 1
  fi
  echo "all end-to-end checks passed"
  exit 0
}
