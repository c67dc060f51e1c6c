#!/usr/bin/env bash
# Runs the Windows tree's tests under wine: one wine prefix inside the build tree (the build made
# it) and one wineserver kept for the whole run, so every test program started under wine takes a
# twentieth of a second, not seconds. No display: the tests are console programs. Usage, from the
# source folder after `cmake --preset windows && cmake --build --preset windows`:
#   bash tests/windows/run_tests.sh [ctest options...]
set -euo pipefail
cd "$(dirname "$0")/../.."
unset DISPLAY
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k || true' EXIT
# Wine's own services start with the first program a new wineserver runs and live as long as it:
# started here, they hold no test's output pipe open.
wine wineboot </dev/null >/dev/null 2>&1
ctest --preset windows "$@"
