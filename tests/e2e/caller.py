#!/usr/bin/env python3
"""A caller of the magazine for the end-to-end tests, over one of two ways in:
  --telnet PORT   a telnet connection to 127.0.0.1:PORT (a door): answers the negotiation as a
                  BBS terminal ("ANSI", 80x25); after the steps it hangs up
  --pipe COMMAND  COMMAND's standard input and output as pipes (the CP437 stream): after the
                  steps, the end of input, and the stream is read to its end
It follows its steps, drawing what arrives on an 80x25 screen:
  wait:TEXT  read until the screen shows TEXT and something came after the last keys; fails
             after 30 seconds
  send:KEYS  send KEYS, with \\e, \\r and \\xNN escapes
Usage: caller.py --telnet PORT STREAM STEP...
       caller.py --pipe STREAM STEP... -- COMMAND [ARGUMENTS...]
The bytes the magazine sent (telnet commands taken out) are written to STREAM. Exit status: 0 when
every step was done (with --pipe, COMMAND's own status); 1, saying which step and showing the
screen, when the magazine ended or went quiet first.
"""
import os
import select
import subprocess
import socket
import sys
import time

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
TTYPE, NAWS, ECHO, SGA, BINARY = 24, 31, 1, 3, 0


class Screen:
    """The caller's 80x25 screen, as an ANSI-BBS terminal draws the CP437 stream: glyphs, CR, LF,
    and the cursor and erase sequences the door sends (colours are not kept)."""

    def __init__(self):
        self.rows = [[" "] * 80 for _ in range(25)]
        self.row = self.col = 0
        self.saved = (0, 0)
        self.sequence = None  # the bytes of an escape sequence not yet ended

    def text(self):
        return "\n".join("".join(r) for r in self.rows)

    def scroll(self):
        self.rows = self.rows[1:] + [[" "] * 80]

    def glyph(self, ch):
        if self.col >= 80:
            self.col = 0
            self.row += 1
        if self.row >= 25:
            self.scroll()
            self.row = 24
        self.rows[self.row][self.col] = ch
        self.col += 1

    def act(self, final, params):
        n = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else []
        first = n[0] if n and n[0] else 1
        if final in "Hf":
            self.row = min(max((n[0] if n and n[0] else 1) - 1, 0), 24)
            self.col = min(max((n[1] if len(n) > 1 and n[1] else 1) - 1, 0), 79)
        elif final == "A":
            self.row = max(self.row - first, 0)
        elif final == "B":
            self.row = min(self.row + first, 24)
        elif final == "C":
            self.col = min(self.col + first, 79)
        elif final == "D":
            self.col = max(self.col - first, 0)
        elif final == "J" and params == "2":
            self.rows = [[" "] * 80 for _ in range(25)]
            self.row = self.col = 0
        elif final == "K":
            for c in range(self.col, 80):
                self.rows[self.row][c] = " "
        elif final == "s":
            self.saved = (self.row, self.col)
        elif final == "u":
            self.row, self.col = self.saved

    def feed(self, data):
        for b in data:
            if self.sequence is not None:
                self.sequence += chr(b)
                if len(self.sequence) == 1 and self.sequence != "[":
                    self.sequence = None
                elif len(self.sequence) > 1 and 0x40 <= b <= 0x7E:
                    self.act(chr(b), self.sequence[1:-1])
                    self.sequence = None
            elif b == 0x1B:
                self.sequence = ""
            elif b == 0x0D:
                self.col = 0
            elif b == 0x0A:
                self.row += 1
                if self.row >= 25:
                    self.scroll()
                    self.row = 24
            else:
                self.glyph(bytes([b]).decode("cp437"))


class Pipes:
    """A program's standard input and output."""

    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def recv(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        return os.read(self.process.stdout.fileno(), 65536) if ready else None

    def sendall(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def close(self):
        """The end of input; then what the program still writes, and its exit status."""
        self.process.stdin.close()
        rest = self.process.stdout.read()
        return rest, self.process.wait()


class Telnet:
    """A telnet connection to 127.0.0.1."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)

    def recv(self, timeout):
        self.sock.settimeout(timeout)
        try:
            return self.sock.recv(65536)
        except socket.timeout:
            return None

    def sendall(self, data):
        self.sock.sendall(data)

    def close(self):
        self.sock.close()  # the hang-up
        return b"", 0


class Caller:
    def __init__(self, way, telnet):
        self.sock = way
        self.telnet = telnet  # take telnet commands out and answer them
        self.data = bytearray()  # what the magazine showed, telnet commands taken out
        self.screen = Screen()
        self.pending = b""       # an incomplete telnet command held over

    def answer(self, verb, option):
        if verb == DO:
            if option == TTYPE:
                return bytes([IAC, WILL, TTYPE])
            if option == NAWS:
                return bytes([IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE])
            return bytes([IAC, WILL if option == BINARY else WONT, option])
        if verb == WILL:
            return bytes([IAC, DO if option in (ECHO, SGA, BINARY) else DONT, option])
        return b""

    def feed(self, chunk):
        """Takes the telnet commands out of CHUNK and answers them."""
        shown = len(self.data)
        if not self.telnet:
            self.data += chunk
            self.screen.feed(chunk)
            return
        buf = self.pending + chunk
        i, reply = 0, bytearray()
        while i < len(buf):
            b = buf[i]
            if b != IAC:
                self.data.append(b)
                i += 1
                continue
            if i + 1 >= len(buf):
                break
            verb = buf[i + 1]
            if verb == IAC:
                self.data.append(IAC)
                i += 2
            elif verb in (DO, DONT, WILL, WONT):
                if i + 2 >= len(buf):
                    break
                reply += self.answer(verb, buf[i + 2])
                i += 3
            elif verb == SB:
                end = buf.find(bytes([IAC, SE]), i)
                if end < 0:
                    break
                if buf[i + 2:i + 4] == bytes([TTYPE, 1]):  # SEND
                    reply += bytes([IAC, SB, TTYPE, 0]) + b"ANSI" + bytes([IAC, SE])
                i = end + 2
            else:
                i += 2
        self.pending = bytes(buf[i:])
        self.screen.feed(self.data[shown:])
        if reply:
            self.sock.sendall(bytes(reply))

    def wait_for(self, text, since):
        """True once the screen shows TEXT and bytes have come since SINCE (a length of data)."""
        deadline = time.monotonic() + 30
        while len(self.data) <= since or text not in self.screen.text():
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            chunk = self.sock.recv(left)
            if not chunk:
                return False
            self.feed(chunk)
        return True


def keys(text):
    return text.replace("\\e", "\\x1b").encode("latin-1").decode("unicode_escape").encode("latin-1")


def main():
    args = sys.argv[1:]
    if args[0] == "--telnet":
        way, telnet, args = Telnet(int(args[1])), True, args[2:]
    else:
        split = args.index("--")
        way, telnet, args = Pipes(args[split + 1:]), False, args[1:split]
    stream, steps = args[0], args[1:]
    caller = Caller(way, telnet)
    sent = 0  # how much the magazine had shown when the last keys went
    ok = True
    for step in steps:
        kind, _, arg = step.partition(":")
        if kind == "wait":
            if not caller.wait_for(arg, sent):
                print(f"caller: {arg!r} was never shown; the screen:\n{caller.screen.text()}",
                      file=sys.stderr)
                ok = False
                break
        elif kind == "send":
            sent = len(caller.data)
            caller.sock.sendall(keys(arg))
    rest, status = caller.sock.close()
    caller.data += rest
    with open(stream, "wb") as f:
        f.write(caller.data)
    return status if ok else 1


if __name__ == "__main__":
    sys.exit(main())
