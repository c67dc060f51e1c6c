#!/usr/bin/env bash
# The remote options at start-up, on the real binary: what cannot work is a clear message and
# status 2 before a byte reaches the caller; a telnet caller's negotiation does not end the
# program, and the instant quit does, status 0.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_binary "$@"
e2e_init remote

work=$(mktemp -d)
cleanup_all() { e2e_cleanup; rm -rf "$work"; }
trap cleanup_all EXIT

# Runs quillpost with the arguments, input from /dev/null; checks status 2, nothing on standard
# output (with REFUSED_TOLD set, only that line), and a message on standard error matching the
# first argument.
refused() {
  local message=$1
  shift
  "$@" >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  [ "$status" -eq 2 ] || fail "${*:2}: status $status, not 2"
  if [ -n "${REFUSED_TOLD:-}" ]; then
    [ "$(cat "$work/out")" = "$REFUSED_TOLD" ] || fail "${*:2}: told the caller: $(od -c "$work/out" | head -3)"
  elif [ -s "$work/out" ]; then
    fail "${*:2}: wrote to the caller: $(head -c 80 "$work/out" | od -c | head -2)"
  fi
  grep -q -- "$message" "$work/err" || fail "${*:2}: message: $(cat "$work/err")"
}
# A remote caller whose session cannot start once the connection is known gets one line.
told=$(printf '\r\nQuillpost Magazine cannot start just now. Please tell the sysop.\r')

printf '2\r\n7\r\n38400\r\n' >"$work/DOOR32.SYS"
refused "cannot use the drop file $work/DOOR32.SYS: DOOR32.SYS is cut short" \
  "$bin" --door "$work/DOOR32.SYS"
printf 'telnet\r\n7\r\n0\r\nx\r\n1\r\nA B\r\nab\r\n1\r\n30\r\n1\r\n' >"$work/DOOR32.SYS"
refused "DOOR32.SYS line 1 should be the comm type" "$bin" --door "$work/DOOR32.SYS"
refused "cannot use the drop file $work/none.sys: No such file" "$bin" --door "$work/none.sys"
printf '2\r\n9\r\n0\r\nx\r\n1\r\nA B\r\nab\r\n1\r\n30\r\n1\r\n' >"$work/DOOR32.SYS"
refused "names connection 9, which this program was not given" "$bin" --door "$work/DOOR32.SYS"
refused "names connection 9, which is not a network connection" \
  bash -c 'exec 9<"$1"; exec "${@:2}"' _ "$work/DOOR32.SYS" "$bin" --door "$work/DOOR32.SYS"
refused "is for remote callers" "$bin" --zmodem --save-dir "$work"
refused "is for remote callers" "$bin" --log "$work/log"
REFUSED_TOLD=$told refused "needs --save-dir" "$bin" --telnet --zmodem
REFUSED_TOLD=$told refused "not a folder this program can write in" "$bin" --telnet --save-dir "$work/missing"
REFUSED_TOLD=$told refused "needs sz, which is not installed" env PATH=/nonexistent "$bin" --telnet --zmodem --save-dir "$work"
refused "--idle needs a number of minutes" "$bin" --telnet --idle soon
refused "--idle needs a number of minutes" "$bin" --telnet --idle 0
refused "--idle needs a number of minutes" "$bin" --telnet --idle 1e300
refused "--max-minutes needs a number of minutes" "$bin" --telnet --max-minutes 0
refused "--max-minutes needs a number of minutes" "$bin" --telnet --max-minutes=forever
refused "--stall needs a number of seconds" "$bin" --telnet --stall=-1
refused "--stall needs a number of seconds" "$bin" --telnet --stall 1e12

# Read whole (grep -q would stop reading early, and the program would meet a closed pipe).
help=$("$bin" --help)
grep -q -- "--door FILE" <<<"$help" || fail "--help does not tell of --door"
grep -q -- "--max-minutes MINUTES" <<<"$help" || fail "--help does not tell of --max-minutes"

# A telnet caller's first bytes (IAC DO SGA among them) and then "i": the program answers the
# negotiation, draws Page One and ends at the instant quit with status 0.
if command -v python3 >/dev/null; then
  python3 - "$bin" <<'PY' || fail "telnet caller: see above"
import socket, subprocess, sys, time
a, b = socket.socketpair()
p = subprocess.Popen([sys.argv[1], "--telnet", "/0"], stdin=b, stdout=b)
b.close()
a.settimeout(10)
got = b""
def until(text):
    global got
    while text not in got:
        chunk = a.recv(65536)
        if not chunk:
            sys.exit("the program ended early; got %r" % got[-80:])
        got += chunk
until(b"\xff\xfd\x1f")  # DO NAWS, in the greeting
a.sendall(bytes([255, 253, 3, 255, 251, 31, 255, 250, 31, 0, 80, 0, 25, 255, 240]))
until(b"uit")  # Page One's last entry
time.sleep(0.3)
a.sendall(b"i")
try:
    status = p.wait(timeout=10)
except subprocess.TimeoutExpired:
    p.kill()
    sys.exit("the program did not end")
if status != 0:
    sys.exit("status %d" % status)
PY
fi

[ "$E2E_FAILURES" -eq 0 ] || exit 1
echo "ok"
