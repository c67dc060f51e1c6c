#!/usr/bin/env bash
# quillpost --export on the command line: status codes, messages, the progress line on a terminal
# only, files replaced and nothing else touched.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_binary "$@"
e2e_init export

e2e_scratch

# --- usage errors: status 2 and a message naming the formats --------------------------------
for args in "--export" "--export text" "--export pdf $work/x" "--export text ''"; do
  eval "\"$bin\" $args" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ "$status" -eq 2 ] || fail "quillpost $args: status $status, not 2"
  grep -q "text, utf8, ans, png, html or all" "$work/err" || fail "quillpost $args: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "quillpost $args wrote to standard output"
done
[ -e "$work/x" ] && fail "a bad format made its folder"

help=$("$bin" --help)
grep -q -- "--export FORMAT DIR" <<<"$help" || fail "--help does not tell of --export"
grep -q -- "--export zip FILE" <<<"$help" || fail "--help does not tell of --export zip"

# --- a folder that cannot be made: status 1, one clear line, nothing written ----------------
echo "not a folder" >"$work/plain"
"$bin" --export ans "$work/plain/issue" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "unwritable folder: status $status, not 1"
grep -q "^quillpost: cannot make the folder $work/plain/issue: Not a directory" "$work/err" || fail "message: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line on stderr: $(cat "$work/err")"

# --- only DIR itself is made, never its parents; a ZIP wants its folder to be there ----------
for args in "text $work/missing/issue" "zip $work/missing/QP.ZIP"; do
  "$bin" --export $args >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "--export $args: status $status, not 1"
  grep -q "^quillpost: cannot .* $work/missing/[a-zA-Z.]*: No such file or directory" "$work/err" \
    || fail "--export $args: $(cat "$work/err")"
  [ -e "$work/missing" ] && fail "--export $args made $work/missing"
done

# --- a link inside DIR to a folder outside it: status 1, nothing written through it ----------
mkdir -p "$work/victim" "$work/linked"
ln -s "$work/victim" "$work/linked/text"
"$bin" --export html "$work/linked" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "--export html into a folder with a linked text/: status $status, not 1"
grep -q "^quillpost: cannot make the folder $work/linked/text: " "$work/err" || fail "linked text/: $(cat "$work/err")"
[ -z "$(ls -A "$work/victim")" ] || fail "the export wrote through the link: $(ls "$work/victim" | head -3)"

# --- pictures without libansilove (a library of that name that does not load): status 1, the
# reason, and nothing written, not even by "all" for the formats that need no library -----------
touch "$work/libansilove.so.1"
for format in png all; do
  LD_LIBRARY_PATH="$work" "$bin" --export "$format" "$work/nolib-$format" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "$format without libansilove: status $status, not 1"
  grep -q "^quillpost: cannot load libansilove.so.1 (Debian: libansilove1)" "$work/err" \
    || fail "$format without libansilove: message: $(cat "$work/err")"
  [ -e "$work/nolib-$format" ] && fail "$format without libansilove: made $(find "$work/nolib-$format" | head -3)"
done
rm "$work/libansilove.so.1"
# The same for the ZIP without libzip.
touch "$work/libzip.so.4"
LD_LIBRARY_PATH="$work" "$bin" --export zip "$work/nolib-zip/QP.ZIP" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "zip without libzip: status $status, not 1"
grep -q "^quillpost: cannot load libzip.so.4 (Debian: libzip4)" "$work/err" || fail "zip without libzip: $(cat "$work/err")"
[ -e "$work/nolib-zip" ] && fail "zip without libzip made its folder"
rm "$work/libzip.so.4"
# --scale goes with the pictures only, and only as 1 or 2.
for args in "png $work/s --scale 3" "png $work/s --scale" "html $work/s --scale 2"; do
  "$bin" --export $args >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "--export $args: status $status, not 2"
  grep -q -- "--scale 1 or 2 goes with png and all" "$work/err" || fail "--export $args: $(cat "$work/err")"
done
[ -e "$work/s" ] && fail "a bad --scale made its folder"

# --- a second export replaces our files and leaves the reader's own alone -------------------
mkdir -p "$work/issue"
echo "mine" >"$work/issue/notes.txt"
"$bin" --export text "$work/issue" 2>"$work/err" || fail "export text: $(cat "$work/err")"
[ -s "$work/err" ] && fail "progress on stderr that is not a terminal: $(cat "$work/err")"
first=$(find "$work/issue" -type f | sort)
echo "qp-e2e-marker" >"$work/issue/03-editors-corner-02-long-night-of-the-nodes.txt"
"$bin" --export text "$work/issue" 2>/dev/null || fail "second export text"
[ "$(find "$work/issue" -type f | sort)" = "$first" ] || fail "the second export changed the file list"
grep -q qp-e2e-marker "$work/issue/03-editors-corner-02-long-night-of-the-nodes.txt" && fail "our file was not replaced"
[ "$(cat "$work/issue/notes.txt")" = mine ] || fail "the reader's own file was touched"
[ "$(ls "$work/issue" | grep -c '\.txt$')" -eq 27 ] || fail "not 25 articles, index.txt and notes.txt"
find "$work/issue" -name '.quillpost-*' | grep -q . && fail "a temporary file was left"

# --- interrupted part way: the files written are whole, and no temporary file is left ----------
"$bin" --export png "$work/cut" 2>/dev/null &
pid=$!
for _ in $(seq 100); do
  [ "$(find "$work/cut" -name '*.png' 2>/dev/null | wc -l)" -ge 5 ] && break
  sleep 0.02
done
kill -INT "$pid" 2>/dev/null
wait "$pid"
status=$?
[ "$status" -eq 130 ] || [ "$status" -eq 0 ] || fail "interrupted export: status $status"
find "$work/cut" -name '.quillpost-*' | grep -q . && fail "an interrupted export left a temporary file"
for png in $(find "$work/cut" -name '*.png'); do
  tail -c 8 "$png" | od -An -c | grep -q 'I   E   N   D' || fail "$png is not a whole PNG"
done

# --- on a terminal, a progress line counts the screens ---------------------------------------
start_shell prog 100 10 || e2e_finish
type_line prog "'$bin' --export ans '$work/tty'; echo status=\$?"
wait_for prog 'status=0' || true
screen_of prog | grep -Eq 'ans +[0-9]+/[0-9]+ screens' || fail "no progress line: $(screen_of prog)"
total=$(grep -c '\.ans' "$work/tty/index.txt")
screen_of prog | grep -q "ans  $total/$total screens" || fail "the progress line does not end at $total/$total"

e2e_finish
