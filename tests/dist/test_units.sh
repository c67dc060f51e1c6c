# The shipped systemd units pass `systemd-analyze verify` with no complaint. Usage:
#   bash test_units.sh /path/to/source/dist/systemd /path/to/quillpost
# The service's ExecStart names the installed /usr/bin/quillpost; the check runs on a copy that
# names the built binary instead, so it does not depend on an installed package. Exits 77 (skip)
# where systemd-analyze is missing or cannot verify even a trivial unit (some containers).
set -u
units=$1
bin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
command -v systemd-analyze >/dev/null || { echo "SKIP: no systemd-analyze"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpost-units-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Verify prints every problem it finds (unknown keys only as warnings, with status 0): any output
# at all is a failure.
verify() {
  local out
  out=$(systemd-analyze verify --man=no "$@" 2>&1) && [ -z "$out" ] && return 0
  printf '%s\n' "$out"
  return 1
}

printf '[Unit]\nDescription=probe\n[Service]\nExecStart=/bin/true\n' >"$work/probe.service"
verify "$work/probe.service" >/dev/null || { echo "SKIP: systemd-analyze verify does not work here"; exit 77; }

cp "$units/quillpost.socket" "$units/quillpost@.service" "$work/"
grep -q '^ExecStart=/usr/bin/quillpost ' "$work/quillpost@.service" \
  || { echo "FAIL: the service does not start /usr/bin/quillpost"; exit 1; }
# Every option the service passes is one the program knows.
for opt in $(sed -n 's/^ExecStart=//p' "$work/quillpost@.service" | grep -oE -- '--[a-z0-9-]+'); do
  grep -qE -- "^ +$opt( |$)" <<<"$("$bin" --help)" || { echo "FAIL: the service passes $opt, which --help does not list"; exit 1; }
done
sed -i "s|^ExecStart=/usr/bin/quillpost |ExecStart=$bin |" "$work/quillpost@.service"
verify "$work/quillpost.socket" "$work/quillpost@.service" || { echo "FAIL: systemd-analyze verify"; exit 1; }
echo "units verified"

# The service's exposure as systemd-analyze rates it: 0.5 or better, where it can rate a unit file.
exposure=$(systemd-analyze security --offline=yes "$work/quillpost@.service" 2>/dev/null \
  | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
if [ -n "$exposure" ]; then
  awk -v e="$exposure" 'BEGIN { exit !(e <= 0.5) }' \
    || { echo "FAIL: the service's exposure is $exposure, above 0.5"; exit 1; }
  echo "exposure $exposure"
fi
