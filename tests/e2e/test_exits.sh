#!/usr/bin/env bash
# End-to-end: every way out of the host renderer leaves the shell a fresh line below the last
# screen (which stays), and a magazine started in the background waits for the foreground before
# it sets the terminal's modes, setting them again after fg. Usage:
#   bash test_exits.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"
e2e_init exits

# The magazine's process in pane NAME: the shell's child.
magazine_of() {
  local shell_pid
  shell_pid=$(tmx display-message -p -t "$1" '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1
}

# --- every way out: the shell's next line starts a line of its own, below the screen ---------
# WAY is a key (i, C-c), a signal (TERM, HUP) or "eof" (the input ends at once).
for way in i C-c TERM HUP eof; do
  name=way-${way,,}
  start_shell "$name" 80 25 || continue
  input=""
  [ "$way" = eof ] && input="</dev/null"
  type_line "$name" "$bin /0 $input; echo done-\$?"
  if [ "$way" = eof ]; then
    wait_for "$name" '^done-[0-9]+' || continue
  else
    wait_for "$name" '<A>nnouncements' || continue
    # An article's page: the cursor waits at the end of its prompt, on the screen's last row.
    send_and_wait "$name" e && wait_for "$name" "From the Editor's Desk" || continue
    send_and_wait "$name" a && wait_for "$name" 'Quit this article' || continue
    case "$way" in
      i) send_and_wait "$name" Escape && tmx send-keys -t "$name" i ;;  # from the menu
      C-c) tmx send-keys -t "$name" C-c ;;
      *) pid=$(magazine_of "$name"); [ -n "$pid" ] && kill "-$way" "$pid" ;;
    esac
    wait_for "$name" 'done-[0-9]+' || continue
  fi
  screen=$(screen_of "$name")
  last='Quit this article'
  [ "$way" = i ] && last="From the Editor's Desk"
  [ "$way" = eof ] || grep -q "$last" <<<"$screen" || fail "$way: the last screen did not stay"
  # The shell's own lines (the job's end, the echo, the prompt) each begin a line.
  glued=$(grep -E 'done-|Terminated|Hangup|e2e\$' <<<"$screen" | grep -Ev '^(done-[0-9]+|Terminated|Hangup|e2e\$) *$')
  [ -z "$glued" ] || fail "$way: the shell's line is glued to the screen: $glued"
done

# Waits until process PID is stopped (state T); fails after the deadline.
wait_stopped() {
  local end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    case "$(ps -o stat= -p "$1" 2>/dev/null)" in T*) return 0 ;; esac
    sleep 0.05
  done
  fail "$2: the magazine did not stop in the background"
}

# --- started with &: stopped until fg, then raw (keys work without Enter); after bg, again -----
if start_shell background 80 25; then
  type_line background "$bin /0 &"
  wait_for background '^\[1\] [0-9]+'
  pid=$(magazine_of background)
  # It stops before it sets the modes (as job control stops a program that would), drawing nothing.
  if [ -n "$pid" ] && wait_stopped "$pid" "&"; then
    screen_of background | grep -q '<A>nnouncements' && fail "&: drew Page One in the background"
    # Continued in the background, it stops again as it tries once more; fg brings it in.
    type_line background "bg"
    wait_for background 'quillpost /0 &$'
    type_line background "fg"
    if wait_for background '<A>nnouncements'; then
      check_raw background "after fg"
      # One key, no Enter: the menu opens.
      tmx send-keys -t background e
      wait_for background "From the Editor's Desk" || fail "after fg: a key without Enter did nothing"
      tmx send-keys -t background i
      wait_for background 'e2e\$ *$'
      check_restored background "after the quit"
    fi
  fi
fi

e2e_finish
