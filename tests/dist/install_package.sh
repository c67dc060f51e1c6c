# Installs the built .deb, reads the installed magazine once, removes the package and checks that
# nothing of it is left. Changes the machine's packages: CI runs it, ctest does not. Usage:
#   bash install_package.sh /path/to/quillpost_VERSION_ARCH.deb
set -euo pipefail
deb=$1
version=$(dpkg-deb -f "$deb" Version)
fail() { echo "FAIL: $*" >&2; exit 1; }

if dpkg -s quillpost >/dev/null 2>&1; then
  fail "quillpost is already installed here; this check would remove it"
fi
dpkg -i "$deb"
mapfile -t files < <(dpkg -L quillpost | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -gt 0 ] || fail "dpkg lists no files for quillpost"

out=$(mktemp)
# The local reader keeps its position on the way out: in a folder of the check's own, not in
# the home of whoever runs CI.
state=$(mktemp -d)
cleanup() { rm -rf "$out" "$state"; dpkg -s quillpost >/dev/null 2>&1 && dpkg --purge quillpost >/dev/null; return 0; }
trap cleanup EXIT

said=$(/usr/bin/quillpost --version)
[[ "$said" == "quillpost $version "* ]] || fail "the installed --version says '$said', not quillpost $version"
man -w quillpost >/dev/null 2>&1 || [ ! -x /usr/bin/man ] || fail "man does not find the manual page"
for f in README DOOR32.SYS DOOR.SYS DORINFO1.DEF; do
  [ -f "/usr/share/doc/quillpost/examples/$f" ] || fail "the sample drop files lack examples/$f"
done

# A stream-mode read: Page One, the Editor's Corner by its letter, the instant quit. The pauses
# let each key be read on the screen it is meant for.
status=0
{ sleep 0.5; printf e; sleep 0.5; printf i; sleep 0.5; } | XDG_STATE_HOME=$state timeout 20 /usr/bin/quillpost /0 >"$out" || status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with status $status"
grep -aq 'nnouncements' "$out" || fail "no Page One in the output"
grep -aq "From the Editor's Desk" "$out" || fail "the E key did not open the Editor's Corner"

dpkg --purge quillpost
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "$f is left after removing the package"; done
[ ! -e /usr/share/doc/quillpost ] || fail "/usr/share/doc/quillpost is left after removing the package"
echo "package installed, read, and removed without a trace (${#files[@]} files)"
