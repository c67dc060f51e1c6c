#!/usr/bin/env bash
# The web edition audited as its readers' browsers audit it: Lighthouse (its mobile preset) and
# axe-core in the system's Chromium, over a loopback HTTP server, on one page of every kind
# (Page One, a menu, an article, a bulletin, an advertisement, the search, the gallery). Every
# Lighthouse category must score 100 and axe-core find nothing. Lighthouse's performance comes
# from one real load of the page; a page that misses on performance alone is loaded again (up to
# twice), so a machine busy with other work does not fail a page that is fast.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 1 ] || [ ! -x "$1" ]; then echo "usage: bash $(basename "$0") /path/to/quillpost" >&2; exit 2; fi
bin=$1
driver="$here/../edition/browser"
browser=$(command -v chromium || command -v chromium-browser) ||
  { echo "SKIP: chromium is not installed"; exit 77; }
command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }
for module in lighthouse axe-core puppeteer-core; do
  [ -d "$driver/node_modules/$module" ] ||
    { echo "SKIP: $module is not installed (npm ci in tests/edition/browser)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --export html "$work/html" 2>"$work/err" || { echo "FAIL: --export html: $(cat "$work/err")"; exit 1; }
timeout 280 node "$driver/audit.mjs" "$browser" "$work/html"
