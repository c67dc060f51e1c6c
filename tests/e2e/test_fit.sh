# End-to-end: the real quillpost binary in tmux at 80x24 beside one at 80x25, and its colours.
# Usage:
#   bash test_fit.sh /path/to/quillpost
# At 80x24 Page One, the help window, a menu, an advertisement and an article page must each be
# the 80x25 screen less one blank row. NO_COLOR must leave every colour out; TERM with 256
# colours and no COLORTERM must give the fixed 256-colour palette; --colors must override both.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"

e2e_init fit

# The pane's rows without trailing blanks, blank rows as empty lines.
rows_of() { screen_of "$1" | sed -e 's/[[:space:]]*$//'; }

# Lines less the trailing empty ones.
trim_end() { sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Succeeds when the rows SHORT are the 25 rows TALL less one blank row.
less_one_blank_of() {
  local tall=$1 short=$2 i j candidate got
  local -a rows
  mapfile -t rows <<<"$tall"
  for ((i = ${#rows[@]}; i < 25; i++)); do rows+=(""); done
  got=$(printf '%s\n' "$short" | trim_end)
  for ((i = 24; i >= 0; i--)); do
    [ -n "${rows[i]}" ] && continue
    candidate=$(for ((j = 0; j < 25; j++)); do [ "$j" -ne "$i" ] && printf '%s\n' "${rows[j]}"; done | trim_end)
    [ "$candidate" = "$got" ] && return 0
  done
  return 1
}

# Succeeds when pane short shows what pane tall shows, less one blank row.
less_one_blank() { less_one_blank_of "$(rows_of tall)" "$(rows_of short)"; }

# Checks the two panes after both show PATTERN; LABEL names the screen.
compare() {
  local label=$1 pattern=$2
  wait_for tall "$pattern" || return 1
  wait_for short "$pattern" || return 1
  if ! less_one_blank; then
    echo "--- 80x25:" >&2
    rows_of tall >&2
    echo "--- 80x24:" >&2
    rows_of short >&2
    fail "80x24: $label is not the 80x25 screen less one blank row"
  fi
}

# The same keys to both panes, each waiting for its screen to change.
both() {
  send_and_wait tall "$@"
  send_and_wait short "$@"
}

start_pane tall 80 25 env -u COLORTERM -u NO_COLOR "$bin"
start_pane short 80 24 env -u COLORTERM -u NO_COLOR "$bin"
if wait_for tall 'Press any key' && wait_for short 'Press any key'; then
  both x
  wait_for short 'No charge may be made'
  both x
  compare "Page One" '<A>nnouncements'
  both F1
  compare "the help window" 'Welcome To Quillpost Magazine'
  both x
  both b
  compare "the advertisements menu" 'Castle Grimwald'
  both e
  compare "an advertisement" 'FELDWARE SUPPORT BBS'
  both x
  both Escape
  both e
  compare "the Editor's Corner menu" 'The Long Night of the Nodes'
  both b
  compare "an article page" '<D>Pgdown'
  both NPage
  compare "the next article page" '<D>Pgdown'
  both F1
  compare "the help window over a page" 'Quillpost Help!'
fi

# A terminal made one row lower while the magazine runs: redrawn less one blank row, and the
# whole screen again once it is 25 rows high.
start_pane resize 80 25 env -u COLORTERM -u NO_COLOR "$bin" /0
if wait_for resize '<A>nnouncements'; then
  before=$(rows_of resize)
  tmx resize-window -t resize -x 80 -y 24
  end=$((SECONDS + E2E_DEADLINE_SECONDS))
  until [ "$(tmx display-message -p -t resize '#{pane_height}')" = 24 ] &&
        less_one_blank_of "$before" "$(rows_of resize)"; do
    if [ $SECONDS -ge $end ]; then
      rows_of resize >&2
      fail "80x25 made 80x24: not Page One less one blank row"
      break
    fi
    sleep 0.05
  done
  tmx resize-window -t resize -x 80 -y 25
  end=$((SECONDS + E2E_DEADLINE_SECONDS))
  until [ "$(rows_of resize)" = "$before" ]; do
    if [ $SECONDS -ge $end ]; then
      rows_of resize >&2
      fail "80x24 made 80x25 again: not Page One as before"
      break
    fi
    sleep 0.05
  done
fi

# The colours as the terminal receives them (tmux keeps 256-colour indexes as they came).
colours_of() { tmx capture-pane -p -e -t "$1"; }

start_pane nocolor 80 25 env -u COLORTERM NO_COLOR=1 "$bin" /0
if wait_for nocolor '<A>nnouncements'; then
  # tmux writes 39 and 49 (the default colours) after every run; any other colour is one.
  colours_of nocolor | grep -Eq $'\e\\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]' &&
    fail "NO_COLOR: the screen has colours"
  colours_of nocolor | grep -Eq $'\e\\[([0-9;]*;)?1[;m]' || fail "NO_COLOR: no bold for bright text"
fi

start_pane c256 80 25 env -u COLORTERM -u NO_COLOR "$bin" /0
if wait_for c256 '<A>nnouncements'; then
  colours_of c256 | grep -q $'\e\\[[0-9;]*38;5;' || fail "TERM with 256 colours: no 256-colour SGR"
fi

start_pane forced 80 25 env -u COLORTERM NO_COLOR=1 "$bin" --colors 16 /0
if wait_for forced '<A>nnouncements'; then
  colours_of forced | grep -Eq $'\e\\[([0-9;]*;)?(3[0-7]|9[0-7])[;m]' ||
    fail "--colors 16 with NO_COLOR: no colours"
  colours_of forced | grep -q '38;5;' && fail "--colors 16: 256-colour SGR sent"
fi

# A --colors value it does not know, or none after the "=" (the next argument is not taken for
# it): a message naming the values, status 2, nothing drawn.
for args in "--colors 12" "--colors= 256" "--baud= 2400"; do
  message=$("$bin" $args </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] || fail "$args: status $status, not 2"
  option=${args%% *}
  grep -q -- "${option%=} needs" <<<"$message" || fail "$args: message '$message'"
done
grep -q -- '--colors needs 16, 256, 24bit or none' <<<"$("$bin" --colors 12 </dev/null 2>&1 >/dev/null)" \
  || fail "--colors 12: the message does not name the values"

e2e_finish
