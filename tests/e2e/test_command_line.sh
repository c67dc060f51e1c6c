#!/usr/bin/env bash
# The real binary's command line: an on/off option given a value is the line, the usage and
# status 2, before anything is drawn or written (under socat, --telnet=yes once gave a caller a
# local session); an option's value after '=' means what it means after a blank. Usage:
#   bash test_command_line.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for arg in --telnet=yes --plain=yes --resume=1 --help=x --zmodem=no --ascii= --version=2; do
  "$bin" "$arg" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$arg: status $status, not 2"
  [ -s "$work/out" ] && fail "$arg wrote to standard output: $(head -c 200 "$work/out")"
  head -n 1 "$work/err" | grep -qx "quillpost: ${arg%%=*} takes no value: $arg" || fail "$arg: $(head -n 1 "$work/err")"
  grep -q '^Usage: quillpost ' "$work/err" || fail "$arg: no usage lines"
done

# --export=FORMAT DIR is --export FORMAT DIR.
"$bin" --export=text "$work/joined" 2>"$work/err" || fail "--export=text: status $?: $(cat "$work/err")"
"$bin" --export text "$work/apart" 2>"$work/err" || fail "--export text: status $?: $(cat "$work/err")"
diff -r "$work/joined" "$work/apart" >/dev/null || fail "--export=text and --export text wrote different files"
[ "$(ls "$work/joined" | wc -l)" -gt 1 ] || fail "--export=text wrote nothing"

e2e_finish
