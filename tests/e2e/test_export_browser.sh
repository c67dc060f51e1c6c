#!/usr/bin/env bash
# The web edition in a real browser nobody here wrote: headless Chromium driven by puppeteer-core
# (tests/edition/browser; `npm ci` there installs it, as .ci/run does) at a phone's 390x844: no
# page wider than the screen, the program's keys on an article and a menu, the offline search,
# and without script the prompts hidden and the links working.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_args "$@"
driver="$here/../edition/browser"
browser=$(command -v chromium || command -v chromium-browser) || e2e_skip "chromium is not installed"
e2e_need node
[ -d "$driver/node_modules/puppeteer-core" ] ||
  e2e_skip "puppeteer-core is not installed (npm ci in tests/edition/browser)"

e2e_scratch
"$bin" --export html "$work/html" 2>"$work/err" || { echo "FAIL: --export html: $(cat "$work/err")"; exit 1; }
timeout 110 node "$driver/edition.mjs" "$browser" "$work/html"
