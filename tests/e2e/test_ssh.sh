# End-to-end: an SSH caller. Debian's sshd, unprivileged but for what its privilege separation
# needs, on a free loopback port with a host key and a config of the run's own, whose Match block
# is the manual's (the binary and the save folder put in); the `ssh` client in tmux logs in with a
# key of the run's own. The magazine is served as to a local reader: Page One in UTF-8 colour,
# the keys, a save confined to the save folder and one outside it refused, and the session ending
# with the connection, both ways. Skipped (77) without sshd or ssh, or when sshd cannot start here.
# Usage: bash test_ssh.sh /path/to/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/remote_lib.sh"

e2e_binary "$@"
sshd=$(command -v sshd || echo /usr/sbin/sshd)
for tool in "$sshd" ssh ssh-keygen; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
manual="$here/../../docs/quillpost.1"
[ -f "$manual" ] || { echo "the manual is not at $manual" >&2; exit 1; }

e2e_init ssh
remote_scratch
user=$(id -un)
saves="$work/saves"
mkdir "$saves"

# sshd's privilege separation wants its empty folder; as root (CI) it is made as the package
# makes it, and taken away again if this run made it.
made_privsep=""
if [ "$(id -u)" = 0 ] && [ ! -d /run/sshd ]; then
  mkdir -m 0755 /run/sshd && made_privsep=1
fi
SSHD_PID=""
cleanup_ssh() {
  [ -n "$SSHD_PID" ] && kill "$SSHD_PID" 2>/dev/null
  [ -n "$made_privsep" ] && rmdir /run/sshd 2>/dev/null
  return 0
}
trap 'cleanup_ssh; stop_all; e2e_cleanup; [ -n "${KEEP:-}" ] || rm -rf "$dir" "$work"' EXIT

ssh-keygen -q -t ed25519 -N '' -f "$work/host_key" || exit 1
ssh-keygen -q -t ed25519 -N '' -f "$work/caller_key" || exit 1
cp "$work/caller_key.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"

# The manual's Match block, for this run's user, binary and save folder.
block=$(sed -n '/^Match User reader/,/^\.fi/p' "$manual" | sed -e '/^\.fi/d' -e 's/\\-/-/g' \
  -e "s|^Match User reader|Match User $user|" -e "s|/usr/bin/quillpost|$bin|" \
  -e "s|/var/lib/quillpost-ssh/saves|$saves|")
grep -q 'ForceCommand' <<<"$block" || { echo "no Match block with a ForceCommand in the manual" >&2; exit 1; }

start_sshd() {
  local attempt
  for attempt in $(seq 1 10); do
    port=$((20000 + RANDOM % 40000))
    cat >"$work/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
StrictModes no
UsePAM no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
LogLevel ERROR
$block
CONF
    "$sshd" -t -f "$work/sshd_config" 2>"$work/sshd.err" || { echo "SKIP: sshd refuses the config: $(cat "$work/sshd.err")"; exit 77; }
    "$sshd" -D -e -f "$work/sshd_config" 2>"$work/sshd.err" &
    SSHD_PID=$!
    local end=$((SECONDS + 5))
    while [ $SECONDS -lt $end ] && kill -0 "$SSHD_PID" 2>/dev/null; do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
      sleep 0.1
    done
    kill "$SSHD_PID" 2>/dev/null
    wait "$SSHD_PID" 2>/dev/null
    SSHD_PID=""
  done
  echo "SKIP: sshd cannot start here: $(cat "$work/sshd.err")"
  exit 77
}
start_sshd

ssh_line="ssh -t -p $port -i $work/caller_key -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR $user@127.0.0.1 ignored-command"

# --- a call: Page One in UTF-8 colour, a menu, an article, saves --------------------------------
start_shell caller 80 25 || e2e_finish
type_line caller "clear; $ssh_line; echo ssh-ended=\$?"
wait_for caller 'Press any key' || { cat "$work/sshd.err" >&2; e2e_finish; }
send_and_wait caller x
wait_for caller 'No charge may be made' || e2e_finish
send_and_wait caller x
if wait_for caller 'nnouncements'; then
  colours=$(tmx capture-pane -p -e -t caller)
  grep -q '┌' <<<"$colours" || fail "Page One: no UTF-8 box-drawing glyphs"
  grep -q $'\e\\[[0-9;]*3[0-7]m\\|\e\\[[0-9;]*9[0-7]m\\|\e\\[[0-9;]*38;5;[0-9]*m' <<<"$colours" ||
    fail "Page One: no colours"
fi
send_and_wait caller e
wait_for caller "From the Editor's Desk" || e2e_finish
send_and_wait caller a
wait_for caller 'by Della Harmon' || e2e_finish
send_and_wait caller F2
wait_for caller 'Save this article as :' || e2e_finish
tmx send-keys -t caller -l 'ssh.txt'
wait_for caller 'ssh\.txt'
send_and_wait caller Enter
wait_for caller 'by Della Harmon'
# The save is in the login's own folder under the guests' one.
saved=$(find "$saves/guest" -mindepth 2 -maxdepth 2 -name ssh.txt 2>/dev/null | head -1)
[ -n "$saved" ] || fail "the save is not in a folder of the login's own: $(find "$saves" -mindepth 1)"
grep -aq "From the Editor's Desk" "${saved:-/dev/null}" || fail "the saved file does not hold the article"
send_and_wait caller F2
wait_for caller 'Save this article as :' || e2e_finish
tmx send-keys -t caller -l '../outside.txt'
wait_for caller 'outside\.txt'
send_and_wait caller Enter
wait_for caller 'cannot open' || e2e_finish
send_and_wait caller x
wait_for caller "From the Editor's Desk"
tmx send-keys -t caller i
wait_for caller '^ssh-ended=0'

# The login's own folder went with it (the default).
[ -z "$(find "$saves/guest" -mindepth 1 2>/dev/null)" ] || fail "the login's folder outlived it: $(find "$saves" -mindepth 1)"
stray=$(find "$work" "$dir" -name 'outside.txt')
[ -z "$stray" ] || fail "a save outside the save folder: $stray"
expect_no_leftovers "$bin --save-dir $saves" "after the caller quit"

# --- the connection goes: the magazine goes with it --------------------------------------------
type_line caller "clear; $ssh_line; echo ssh-ended"
wait_for caller 'Press any key' || e2e_finish
# This pane's own client, the child of its shell: any other ssh on the machine (another test's, a
# person's) is none of this run's business.
shell_pid=$(tmx display-message -p -t caller '#{pane_pid}')
ssh_pid=$(pgrep -P "$shell_pid" -x ssh || true)
if [ -n "$ssh_pid" ]; then
  kill "$ssh_pid"
  wait_for caller '^ssh-ended'
  expect_no_leftovers "$bin --save-dir $saves" "after the connection was cut"
else
  fail "no ssh client process to cut"
fi

# --- an idle login: the manual's recipe has a caller's limits -----------------------------------
# The same Match block with a short idle limit put in its line: the notice, the goodbye, and ssh
# ends by itself.
kill "$SSHD_PID" 2>/dev/null
wait "$SSHD_PID" 2>/dev/null
block=$(sed "s|ForceCommand .*|& --idle 0.05|" <<<"$block")
start_sshd
ssh_line="ssh -t -p $port -i $work/caller_key -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR $user@127.0.0.1 ignored-command"
type_line caller "clear; $ssh_line; echo ssh-ended=\$?"
wait_for caller 'Press any key' || e2e_finish
if wait_for caller 'Are you still there'; then
  wait_for caller '^Still no key, so this call ends' &&
    wait_for caller '^ssh-ended=0'
fi
expect_no_leftovers "$bin --ssh" "after the idle login ended"

e2e_finish
