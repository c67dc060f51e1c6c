#!/bin/bash
# The layer table of docs/architecture.md holds: every #include of the program against it, and a
# small fixture with one include running up, one cycle inside a layer and one file in no layer,
# which it must name.
# Usage: test_layers.sh SOURCE_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="python3 $here/check_layers.py"
status=0

$check "$1" || status=1

out=$($check "$here/layers_fixture")
rc=$?
expected='FAIL: low/a.h includes high/loop.h: qp_low may not include qp_high
FAIL: stray/orphan.cpp is in no layer of the table
FAIL: a cycle inside qp_low: low/a, low/b include each other'
if [ $rc -ne 1 ] || [ "$out" != "$expected" ]; then
  echo "FAIL: the fixture gave status $rc and"$'\n'"$out"$'\n'"instead of"$'\n'"$expected"
  status=1
fi
exit $status
