# The Windows package: `cpack -G ZIP` in the Windows build tree (into a temporary folder) makes
# quillpost-VERSION-win64.zip holding quillpost.exe, README.TXT, FILE_ID.DIZ and LICENSE.TXT at
# its top, the texts with CR LF line ends, FILE_ID.DIZ as a BBS file area shows it (at most 10
# lines of at most 45 characters), quillpost.exe needing no DLL but the system's. Unpacked, its
# quillpost.exe runs under wine: --version, and a walk of keys on a pipe giving the very bytes the
# Linux build gives for the same keys. The pipes are Windows's own (pipe_host.exe makes them):
# wine's own standard handles are the host's pipes, which cannot be peeked at as Windows's can.
# Usage: bash test_windows_zip.sh WINDOWS-BUILD-DIR VERSION [LINUX-QUILLPOST PIPE-HOST]
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1 version=$2 linux=${3:-} pipe_host=${4:-}
for tool in cpack unzip wine x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
unset DISPLAY
export WINEDEBUG=${WINEDEBUG:--all}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-zip-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$tmp/out" >cpack.log 2>&1) ||
  { cat "$tmp/cpack.log" >&2; echo "FAIL: cpack -G ZIP"; exit 1; }
zip=$tmp/out/quillpost-$version-win64.zip
[ -f "$zip" ] || { echo "FAIL: no $zip: $(ls "$tmp/out")"; exit 1; }

listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$listed" = "FILE_ID.DIZ LICENSE.TXT README.TXT quillpost.exe " ] ||
  fail "the ZIP holds: $listed"
mkdir "$tmp/unpacked"
unzip -q "$zip" -d "$tmp/unpacked" || { echo "FAIL: unzip"; exit 1; }
cd "$tmp/unpacked" || exit 1

for text in README.TXT FILE_ID.DIZ LICENSE.TXT; do
  [ -s "$text" ] || { fail "$text is empty"; continue; }
  # Every line ends in CR LF: no LF without its CR, no CR without its LF, the last line too.
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end in CR LF"
  tr -d '\r' <"$text" | cmp -s - <(sed 's/\r$//' "$text") || fail "$text has a CR inside a line"
  [ "$(grep -c $'\r$' "$text")" = "$(wc -l <"$text")" ] || fail "$text has lines without CR LF"
done
diz_lines=$(wc -l <FILE_ID.DIZ)
[ "$diz_lines" -le 10 ] || fail "FILE_ID.DIZ has $diz_lines lines (at most 10)"
awk '{ sub(/\r$/, ""); if (length($0) > 45) { print; bad = 1 } } END { exit bad }' FILE_ID.DIZ ||
  fail "FILE_ID.DIZ has lines longer than 45 characters"
grep -q "v$version" FILE_ID.DIZ || fail "FILE_ID.DIZ does not name version $version"
grep -q 'No charge may be made for a copy' LICENSE.TXT || fail "LICENSE.TXT is not the licence"

# Only the system's DLLs: the C++ runtime, libgcc and winpthread are linked in.
dlls=$(x86_64-w64-mingw32-objdump -p quillpost.exe | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | msvcrt.dll | ws2_32.dll | advapi32.dll | user32.dll | shell32.dll | ole32.dll | \
      bcrypt.dll | ntdll.dll | userenv.dll | mswsock.dll | api-ms-win-*) ;;
    *) fail "quillpost.exe needs $dll, which Windows does not have" ;;
  esac
done

out=$(wine ./quillpost.exe --version 2>&1 | tr -d '\r')
[[ "$out" == *"$version"* ]] || fail "quillpost.exe --version from the ZIP says: $out"

# Keys on a pipe, each once the screen it answers is there: the opening screens, Page One, the
# Editor's Corner, its first article paged down, back out, Q and the closing screens.
walk() {
  python3 "$here/../e2e/caller.py" --pipe "$1" 'wait:Press any key' 'send:x' \
    'wait:No charge may be made' 'send:x' 'wait:nnouncements' 'send:e' \
    "wait:From the Editor's Desk" 'send:a' 'wait:Quit this article' 'send:D' \
    'wait:Quit this article' 'send:\e' "wait:From the Editor's Desk" 'send:\e' \
    'wait:nnouncements' 'send:q' -- "${@:2}"
}
if [ -n "$linux" ] && [ -x "$linux" ] && [ -f "$pipe_host" ] && command -v python3 >/dev/null; then
  walk "$tmp/windows.out" wine "$pipe_host" ./quillpost.exe 2>"$tmp/windows.err"
  win_status=$?
  (cd "$tmp" && XDG_STATE_HOME=$tmp/state walk "$tmp/linux.out" "$linux" 2>"$tmp/linux.err")
  lin_status=$?
  [ "$win_status" = "$lin_status" ] ||
    fail "exit status $win_status under wine, $lin_status on Linux: $(cat "$tmp/windows.err")"
  cmp "$tmp/linux.out" "$tmp/windows.out" ||
    fail "the pipe's bytes differ from the Linux build's ($(wc -c <"$tmp/windows.out") against $(wc -c <"$tmp/linux.out"))"
else
  echo "(no Linux build, pipe host or python3: the pipe's bytes are not compared)"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "the Windows ZIP is complete and its quillpost.exe runs"
