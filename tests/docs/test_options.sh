#!/bin/bash
# The options are told of in three places: --help, the manual page's OPTIONS and the README. Each
# option --help names must be in the other two, and the manual names no option --help does not.
# Usage: test_options.sh QUILLPOST SOURCE_DIR
set -uo pipefail
bin=$1 src=$2

# The long options in the text on standard input, one a line, sorted.
options() { grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u; }

help=$("$bin" --help | options)
manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$src/docs/quillpost.1" | sed 's/\\-/-/g' | options)
readme=$(options <"$src/README.md")

status=0
missing() {  # what of the first list the second lacks
  comm -23 <(echo "$1") <(echo "$2")
}
for place in manual readme; do
  lack=$(missing "$help" "${!place}")
  [ -z "$lack" ] || { echo "FAIL: --help names options the $place does not: $lack"; status=1; }
done
extra=$(missing "$manual" "$help")
[ -z "$extra" ] || { echo "FAIL: the manual's OPTIONS name options --help does not: $extra"; status=1; }
[ -n "$help" ] || { echo "FAIL: --help names no options"; status=1; }
exit $status
