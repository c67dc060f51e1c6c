# End-to-end: a caller who starts a ZMODEM download and then only floods junk. The program
# (`--telnet --save-dir DIR --zmodem`, on a socket pair) relays to Debian's sz only as fast as sz
# takes the junk, and since sz then sends nothing, the transfer ends as a cancel within the 30 s
# bound (with a margin): sz is gone, the article's first page comes back, and the caller can still
# quit. Usage: bash test_zmodem_flood.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

e2e_binary "$@"
command -v sz >/dev/null || e2e_skip "lrzsz is not installed"
e2e_need python3

e2e_scratch saves

python3 - "$bin" "$saves" <<'PY' || fail "see above"
import os, socket, subprocess, sys, time

binary, saves = sys.argv[1], sys.argv[2]
a, b = socket.socketpair()
p = subprocess.Popen([binary, "--telnet", "--save-dir", saves, "--zmodem"],
                     stdin=b, stdout=b, stderr=subprocess.DEVNULL)
b.close()
a.setblocking(False)
got = bytearray()

def pump(seconds):
    end = time.time() + seconds
    while time.time() < end:
        try:
            chunk = a.recv(65536)
            if not chunk:
                return False
            got.extend(chunk)
        except BlockingIOError:
            time.sleep(0.01)
        except ConnectionResetError:
            # Closed with keys of ours still unread (the quit came before the last ones): an
            # end as much as an empty read is.
            return False
    return True

def until(text, seconds=10):
    end = time.time() + seconds
    while text not in got:
        if time.time() > end:
            sys.exit("no %r came; the last bytes: %r" % (text, bytes(got[-120:])))
        if not pump(0.05):
            sys.exit("the program ended early")

def sz_children():
    kids = []
    for task in os.listdir("/proc/%d/task" % p.pid):
        with open("/proc/%d/task/%s/children" % (p.pid, task)) as f:
            kids += f.read().split()
    return [k for k in kids if open("/proc/%s/comm" % k).read().strip() == "sz"]

def send(data):
    a.setblocking(True)
    a.sendall(data)
    a.setblocking(False)

# A client that takes 8-bit data: DO BINARY, WILL BINARY (a transfer needs BINARY both ways).
send(b"\xff\xfd\x00\xff\xfb\x00")
# The opening screens take a key to finish drawing and the next to go on.
for _ in range(40):
    send(b"x")
    pump(0.25)
    if b"nnouncements" in got:
        break
until(b"nnouncements")
pump(0.3)
send(b"e"); until(b"eturn to PageOne")
send(b"a"); until(b"Quit this article")
send(b"\x1bOQ"); until(b"abort")
send(b"junk.txt\r")
until(b"**\x18B0")  # sz's ZRQINIT: the transfer has begun
if not sz_children():
    sys.exit("no sz running")

# The flood: as fast as the program takes it, while reading what comes back.
started = time.time()
junk = b"z" * 4096
sent = 0
while sz_children():
    if time.time() - started > 45:
        sys.exit("sz still running %.0f s into the flood" % (time.time() - started))
    try:
        sent += a.send(junk)
    except BlockingIOError:
        pass
    pump(0.001)
took = time.time() - started
print("transfer ended %.1f s into the flood, %d KB of junk sent" % (took, sent // 1024))
if took < 25:
    sys.exit("the transfer ended after %.1f s, before sz was given its 30 s" % took)

# The program is back at the article: stop flooding, leave the article once the junk is used up
# (keys typed ahead are discarded), and quit.
del got[:]
for _ in range(100):
    send(b"\x1b")
    pump(0.1)
    if b"eturn to PageOne" in got:
        break
until(b"eturn to PageOne")
for _ in range(100):  # "i" quits from Page One and from a section menu alike
    send(b"i")
    pump(0.1)
    if p.poll() is not None:
        break
try:
    status = p.wait(timeout=10)
except subprocess.TimeoutExpired:
    p.kill()
    sys.exit("the program did not end")
if status != 0:
    sys.exit("status %d" % status)
PY

[ "$E2E_FAILURES" -eq 0 ] || exit 1
echo "ok"
