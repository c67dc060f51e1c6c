# The shipped socket unit under a storm of connections: a user manager of its own (systemd --user,
# with a runtime folder of the run's own) runs copies of quillpost.socket and quillpost@.service
# (the port a free one on 127.0.0.1, the service's command the built binary without the system
# sandbox, which a user manager cannot set up); 400 connections are opened and closed as fast as
# they go, past both caps; afterwards the socket is still active and a caller still gets Page One.
# Exits 77 (skip) only where no systemd user manager can run (PID 1 is not systemd, as in most
# containers). Usage: bash test_socket_storm.sh /path/to/source/dist/systemd /path/to/quillpost
set -u
units=$1
bin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
systemd=$(command -v systemd || echo /lib/systemd/systemd)
[ -x "$systemd" ] || { echo "SKIP: systemd is not installed"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-storm-XXXXXX")
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/systemd/user"
manager=""
trap '[ -n "$manager" ] && kill "$manager" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

"$systemd" --user --log-target=console >"$work/manager.log" 2>&1 &
manager=$!
for _ in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/systemd/private" ] && break
  kill -0 "$manager" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/systemd/private" ]; then
  echo "SKIP: no systemd user manager can run here (PID 1 is not systemd?): $(head -c 300 "$work/manager.log")"
  exit 77
fi
ctl() { systemctl --user "$@"; }

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -e "s/^ListenStream=.*/ListenStream=127.0.0.1:$port/" "$units/quillpost.socket" \
  >"$XDG_CONFIG_HOME/systemd/user/quillpost.socket"
{
  sed -n '1,/^\[Service\]/p' "$units/quillpost@.service"
  echo "ExecStart=$bin --telnet --max-minutes 0.2 /0"
  echo "StandardInput=socket"
  echo "StandardOutput=socket"
  echo "StandardError=null"
} >"$XDG_CONFIG_HOME/systemd/user/quillpost@.service"
ctl daemon-reload && ctl start quillpost.socket || { echo "FAIL: the socket would not start"; exit 1; }

python3 - "$port" <<'PY' || exit 1
import socket, sys, time
port = int(sys.argv[1])
# The storm: 400 connections opened and closed at once, most past MaxConnectionsPerSource.
for _ in range(400):
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=2)
        s.close()
    except OSError:
        pass
time.sleep(1)
# A caller afterwards: refused connections would fail here; Page One arrives.
got = b""
deadline = time.time() + 20
while b"uit" not in got and time.time() < deadline:
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=5)
        s.settimeout(5)
        while b"uit" not in got:
            chunk = s.recv(65536)
            if not chunk:
                break
            got += chunk
        s.close()
    except OSError as e:
        time.sleep(0.5)
if b"uit" not in got:
    sys.exit("FAIL: no Page One after the storm")
PY
state=$(ctl is-active quillpost.socket)
[ "$state" = active ] || { echo "FAIL: the socket is $state after the storm: $(ctl status quillpost.socket 2>&1 | head -5)"; exit 1; }
echo "the socket listens after 400 connections"
