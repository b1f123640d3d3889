#!/usr/bin/env bash
# CI's short reliability pass, after `make test`, on the Release build folder given: ten checked
# autoplay games per mode with random ad fills (no sanitizers here; the full soak is in
# `make check-all`), then the bad-files table. Exits 1 when either fails.
#   scripts/ci-extra.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
status=0
echo "ci-extra: short soak"
python3 "$root/tests/reliability/soak.py" --build "$build" --games 10 --procs 1 --window 0 --stall 60 --work /tmp/orb-ci-soak || status=1
echo "ci-extra: bad files"
python3 "$root/tests/reliability/bad_files.py" --build "$build" --jobs "$(nproc)" --work /tmp/orb-ci-bad-files || status=1
exit $status
