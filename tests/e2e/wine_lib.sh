# Helpers for end-to-end runs of the Windows build's quillpost.exe under wine, next to the Linux
# build's quillpost for the same keys. Source it after lib.sh. The Windows tree's CTest gives the
# scripts WINEPREFIX (its own prefix) and WINEDEBUG.

# Checks the arguments (quillpost.exe, the Linux build's quillpost), wine and tmux; sets `winbin`
# and `linbin` to absolute paths. Skipped (77) without wine, tmux or a Linux build to compare with.
wine_binaries() {
  if [ $# -lt 2 ] || [ ! -f "$1" ]; then
    echo "usage: bash $(basename "$0") /path/to/quillpost.exe /path/to/linux/quillpost [...]" >&2
    exit 2
  fi
  winbin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  e2e_need wine tmux
  [ -x "$2" ] || e2e_skip "no Linux build at $2 to compare the screens with (build it first)"
  linbin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  # Console programs: no window, so no display.
  unset DISPLAY
  export WINEDEBUG=${WINEDEBUG:--all}
}

# Panes A and B show the same text in the same colours (pane_colours.py); with a third
# argument, the cells that differ are said.
same_colours() {
  local a=$1 b=$2 tmp
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-panes-XXXXXX")
  tmx capture-pane -e -p -t "$a" >"$tmp/a"
  tmx capture-pane -e -p -t "$b" >"$tmp/b"
  python3 "$(dirname "${BASH_SOURCE[0]}")/pane_colours.py" 80 25 "$tmp/a" "$tmp/b" >"$tmp/said"
  local status=$?
  [ -n "${3:-}" ] && cat "$tmp/said" >&2
  rm -rf "$tmp"
  return $status
}

# Waits until panes A and B show the same text in the same colours (at most
# E2E_DEADLINE_SECONDS: wine's console may still be drawing); on timeout fails with what differs,
# saying WHAT was compared.
same_screens() {
  local a=$1 b=$2 what=$3 end=$((SECONDS + E2E_DEADLINE_SECONDS))
  while [ $SECONDS -lt $end ]; do
    same_colours "$a" "$b" && return 0
    sleep 0.05
  done
  echo "--- $what: $a against $b" >&2
  diff <(screen_of "$a") <(screen_of "$b") >&2
  same_colours "$a" "$b" say
  fail "$what: the screens of $a and $b differ"
}
