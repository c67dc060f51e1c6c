# End-to-end under wine: quillpost.exe in the console wine gives it in tmux, and the Linux build
# in a pane beside it, read with the same keys: the opening screens, Page One, a section menu, an
# article paged down and up, F1 help, F2 save, F3 search, Q with the closing screens. Every
# screen's text and colours are the same in both panes, both saves are the same bytes, both end
# with status 0.
# Usage: bash wine_reading.sh /path/to/quillpost.exe /path/to/linux/quillpost
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"
. "$here/wine_lib.sh"

wine_binaries "$@"
e2e_init wine-reading
dir=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-e2e-XXXXXX")
trap 'e2e_cleanup; [ -n "${KEEP:-}" ] || rm -rf "$dir"' EXIT
mkdir "$dir/lin" "$dir/win"

# Each started as its pane's own command, on a terminal with nothing on it yet: wine's console
# takes the terminal as it finds it. The Linux build in 16 colours, as wine's console draws them.
start_pane lin 80 25 bash -c "cd '$dir/lin' && '$linbin' --colors 16; echo \$? >'$dir/lin.status'"
start_pane win 80 25 bash -c "cd '$dir/win' && wine '$winbin'; echo \$? >'$dir/win.status'"

# Tmux KEYS to both panes and both screens changed (no KEYS: as they are); then PATTERN on both
# and the two the same.
both() {
  local keys=$1 pattern=$2 what=$3
  if [ -n "$keys" ]; then
    send_and_wait lin "$keys" || return 1
    send_and_wait win "$keys" || return 1
  fi
  wait_for lin "$pattern" && wait_for win "$pattern" && same_screens lin win "$what"
}
# Text typed into both panes (a dialog's line).
type_both() {
  tmx send-keys -t lin -l "$1"
  tmx send-keys -t win -l "$1"
}

both "" 'Press any key' "the title" || e2e_finish
both x 'No charge may be made' "the second opening screen" || e2e_finish
both x '<A>nnouncements' "Page One" || e2e_finish
both e "From the Editor's Desk" "the Editor's Corner menu" || e2e_finish
both a 'by Della Harmon' "an article's first page" || e2e_finish
both NPage '<D>Pgdown' "the article's second page"
both NPage '<D>Pgdown' "the article's third page"
both PPage '<D>Pgdown' "the article's second page again"
both F1 'Quillpost Help!' "the help window"
both x '<D>Pgdown' "the page under the help window"
both F2 'Save this article as :' "the save dialog"
type_both letter.txt
both "" 'letter\.txt' "the name typed in the save dialog"
both Enter '<D>Pgdown' "the page after the save"
if [ -f "$dir/lin/letter.txt" ] && [ -f "$dir/win/letter.txt" ]; then
  cmp "$dir/lin/letter.txt" "$dir/win/letter.txt" || fail "the two saves are not the same bytes"
else
  fail "F2 and Enter did not write letter.txt in both: $(ls "$dir/lin" "$dir/win")"
fi
both Escape "From the Editor's Desk" "the menu after the article"
both F3 'Search Quillpost Magazine' "the search window"
type_both lighthouse
both "" 'Find: lighthouse' "the words typed in the search window"
both Enter 'pages? holds? the words' "the search's hits"
both Escape "From the Editor's Desk" "the menu after the search"
both Escape '<A>nnouncements' "Page One again"
both q '.' "the first closing screen"
both x '.' "the second closing screen"
both x 'Please strike a key to return to DOS' "the last closing screen"
tmx send-keys -t lin x
tmx send-keys -t win x
wait_in_file "$dir/lin.status" '^[0-9]+$' && { [ "$(cat "$dir/lin.status")" = 0 ] || fail "the Linux build ended with status $(cat "$dir/lin.status")"; }
wait_in_file "$dir/win.status" '^[0-9]+$' && { [ "$(cat "$dir/win.status")" = 0 ] || fail "quillpost.exe ended with status $(cat "$dir/win.status")"; }
# The last screen stays (wine's console may move it by a row on the way out).
screen_of win | grep -q 'Please strike a key to return to DOS' || fail "quillpost.exe did not leave its last screen"

e2e_finish
