#!/usr/bin/env bash
# The web edition in a browser nobody here wrote: headless Chromium loads Page One and an article
# from file://, the screenshot shows the CGA cyan of Page One's band, the article's text is real
# text in the page, and every link of the edition resolves to a file and anchor in it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_args "$@"
browser=$(command -v chromium || command -v chromium-browser) || e2e_skip "chromium is not installed"
e2e_need python3
pixels="python3 $here/../edition/png_pixels.py"

e2e_scratch

# Chromium refuses to run its sandbox as root; only then is it switched off.
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
# Runs headless Chromium with a profile of its own and nothing fetched behind our back.
browse() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  timeout 90 "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --disable-extensions "${sandbox[@]}" \
    --user-data-dir="$profile" "$@" 2>>"$work/browser.log"
}

"$bin" --export html "$work/html" || fail "--export html: status $?"
[ -f "$work/html/index.html" ] || { fail "no index.html"; exit 1; }

python3 "$here/../edition/check_links.py" "$work/html" >"$work/links" || fail "links:"$'\n'"$(cat "$work/links")"
tail -1 "$work/links"
# (The icon's SVG names its XML namespace, which is not a load.)
grep -rlP 'https?://(?!www\.w3\.org/2000/svg")|//fonts|@import|url\(' "$work/html" >"$work/net" && fail "loads from the network: $(cat "$work/net")"

browse --screenshot="$work/index.png" --window-size=1000,700 "file://$work/html/index.html" >/dev/null
[ -s "$work/index.png" ] || fail "no screenshot of index.html ($(tail -3 "$work/browser.log"))"
if [ -s "$work/index.png" ]; then
  colours=$($pixels "$work/index.png" --colours)
  grep -qx 00AAAA <<<"$colours" || fail "the screenshot of Page One shows no CGA cyan (00AAAA)"
  grep -qx AA0000 <<<"$colours" || fail "the screenshot of Page One shows no CGA red (AA0000) for the tab"
fi

article="$work/html/03-editors-corner/02-long-night-of-the-nodes.html"
browse --screenshot="$work/article.png" --window-size=1000,700 "file://$article" >/dev/null
[ -s "$work/article.png" ] || fail "no screenshot of the article"
# The article's words are text in the page as the browser built it, not pictures.
browse --dump-dom "file://$article" >"$work/article.dom"
line=$(sed -n 2p "$here/../../issue/content/articles/editors-corner-b.txt" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g')
grep -qF "$line" "$work/article.dom" || fail "the article's second line is not text in the page: $line"
for anchor in p1 p7 p30; do
  grep -q "id=\"$anchor\"" "$work/article.dom" || fail "no anchor $anchor in the article"
done
grep -q 'Next article' "$work/article.dom" || fail "no link to the next article"

e2e_finish
