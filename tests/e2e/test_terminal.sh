# End-to-end: the real quillpost binary on a real terminal emulator (tmux). Usage:
#   bash test_terminal.sh /path/to/quillpost
# Checks start-up at 80x25, the instant quit giving the terminal back as it was, the ways out by
# signal, closed input and a vanished reader, the notice in a terminal that is too small, and the
# screen centred in a larger one.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"

e2e_init terminal

# Lines without their trailing blanks.
trimmed() { sed -e 's/[[:space:]]*$//'; }

# --- 80x25: quick start shows Page One ---------------------------------------------------------
start_pane plain 80 25 "$bin" /0
if wait_for plain '<A>nnouncements'; then
  top=$(screen_of plain | head -n 8)
  grep -q 'Quillpost Magazine' <<<"$top" || fail "80x25: no 'Quillpost Magazine' in the top rows"
  grep -q '<A>nnouncements' <<<"$top" || fail "80x25: no '<A>nnouncements' in the top rows"
fi
page_one=$(screen_of plain | trimmed)

# Starts quillpost /0 from the shell in pane NAME and waits for Page One; checks that the
# terminal is in raw mode meanwhile.
run_from_shell() {
  local name=$1
  start_shell "$name" 80 25 || return 1
  type_line "$name" "$bin /0; echo status=\$?"
  wait_for "$name" '<A>nnouncements' || return 1
  check_raw "$name" "$name"
}

# --- "i" quits at once; the terminal is given back, the last screen stays ----------------------
if run_from_shell quit; then
  send_and_wait quit i
  if wait_for quit 'status=0'; then
    screen_of quit | grep -q '<A>nnouncements' ||
      fail "after 'i': the last screen did not stay on the terminal"
    check_restored quit "after 'i'"
  fi
fi

# --- Ctrl-C arrives as a key and ends the program cleanly --------------------------------------
if run_from_shell ctrlc; then
  tmx send-keys -t ctrlc C-c
  wait_for ctrlc 'status=0' && check_restored ctrlc "after Ctrl-C"
fi

# --- SIGTERM and SIGQUIT end it with 128 + the signal, the terminal restored -------------------
for signal_status in TERM:143 QUIT:131; do
  sig=${signal_status%%:*} status=${signal_status##*:}
  name=sig${sig,,}
  if run_from_shell "$name"; then
    shell_pid=$(tmx display-message -p -t "$name" '#{pane_pid}')
    magazine_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1)
    if [ -n "$magazine_pid" ]; then
      kill "-$sig" "$magazine_pid"
      wait_for "$name" "status=$status" && check_restored "$name" "after SIG$sig"
    else
      fail "SIG$sig: could not find the magazine's process"
    fi
  fi
done

# --- stopped from outside (kill -TSTP) and brought back with fg: the shell gets its terminal
# back meanwhile, and the magazine draws itself again and takes keys as before -----------------
if run_from_shell stopped; then
  shell_pid=$(tmx display-message -p -t stopped '#{pane_pid}')
  magazine_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1)
  kill -TSTP "$magazine_pid"
  if wait_for stopped 'Stopped'; then
    check_restored stopped "stopped by SIGTSTP"
    type_line stopped "fg"
    if wait_for stopped '<A>nnouncements'; then
      screen_of stopped | grep -q 'Stopped\|icanon' && fail "after fg: the shell's lines are still on the screen"
      send_and_wait stopped e
      wait_for stopped "From the Editor's Desk" || fail "after fg: a key did not open the menu"
      # The stop ended the shell's command list, so fg's status says how the magazine ended.
      send_and_wait stopped i
      type_line stopped "echo fg-status=\$?"
      wait_for stopped 'fg-status=0'
    fi
  fi
fi

# --- standard input closed: it ends at once, the terminal as it was -----------------------------
if start_shell closedin 80 25; then
  type_line closedin "clear; $bin /0 <&- >/dev/null; echo status=\$?"
  wait_for closedin '^status=0' && check_restored closedin "with standard input closed"
fi

# --- the reader of its output gone: the next key ends it, the terminal restored -----------------
if start_shell headless 80 25; then
  type_line headless "clear; $bin /0 | head -c 100 >/dev/null; echo status=\${PIPESTATUS[0]}"
  sleep 1  # Page One has gone into the pipe and head has left
  tmx send-keys -t headless a
  sleep 0.3
  tmx send-keys -t headless a
  wait_for headless '^status=0' && check_restored headless "after the reader of the output left"
fi

# --- 70x20: a notice, then the magazine once the terminal is large enough ----------------------
start_pane small 70 20 "$bin" /0
if wait_for small 'Quillpost Magazine needs at least 80x24; this one is 70x20\.'; then
  screen_of small | grep -q '<A>nnouncements' && fail "70x20: the magazine shows in a small terminal"
  tmx resize-window -t small -x 80 -y 25
  if wait_for small '<A>nnouncements'; then
    screen_of small | grep -q 'needs at least 80x24' && fail "80x25 after resize: the notice is still there"
  fi
fi

# --- 30x10: the notice in short, both sizes still in it ------------------------------------------
start_pane tiny 30 10 "$bin" /0
wait_for tiny '^Needs 80x24; now 30x10$'

# --- 120x40: the 80x25 screen in the middle ----------------------------------------------------
start_pane large 120 40 "$bin" /0
if wait_for large '<A>nnouncements'; then
  big=$(screen_of large)
  expected=$( { for _ in 1 2 3 4 5 6 7; do echo; done
                while IFS= read -r line; do
                  if [ -n "$line" ]; then printf '%20s%s\n' '' "$line"; else echo; fi
                done <<<"$(printf '%s\n' "$page_one" | head -n 25)"
                for _ in 1 2 3 4 5 6 7 8; do echo; done; } | trimmed)
  got=$(printf '%s\n' "$big" | trimmed)
  if [ "$got" != "$expected" ]; then
    echo "--- expected (centred Page One):" >&2
    printf '%s\n' "$expected" >&2
    echo "--- got:" >&2
    printf '%s\n' "$got" >&2
    fail "120x40: Page One is not centred"
  fi
fi

e2e_finish
