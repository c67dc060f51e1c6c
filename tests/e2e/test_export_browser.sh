#!/usr/bin/env bash
# The web edition in a real browser nobody here wrote: headless Chromium driven by puppeteer-core
# (tests/edition/browser; `npm ci` there installs it, as .ci/run does) at a phone's 390x844: no
# page wider than the screen, the program's keys on an article and a menu, the offline search,
# and without script the prompts hidden and the links working.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 1 ] || [ ! -x "$1" ]; then echo "usage: bash $(basename "$0") /path/to/quillpost" >&2; exit 2; fi
bin=$1
driver="$here/../edition/browser"
browser=$(command -v chromium || command -v chromium-browser) ||
  { echo "SKIP: chromium is not installed"; exit 77; }
command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }
[ -d "$driver/node_modules/puppeteer-core" ] ||
  { echo "SKIP: puppeteer-core is not installed (npm ci in tests/edition/browser)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --export html "$work/html" 2>"$work/err" || { echo "FAIL: --export html: $(cat "$work/err")"; exit 1; }
timeout 110 node "$driver/edition.mjs" "$browser" "$work/html"
