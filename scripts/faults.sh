#!/usr/bin/env bash
# The game under platform faults: no audio device, no display, an unusable data folder, a
# missing font, failing ad loads, a clock that jumps. Prints a table; exits 1 on a failure.
# Cases that need a private mount namespace (read-only or full data folder, hidden font) run as
# root and are listed as skipped otherwise.
#   scripts/faults.sh [BUILD_DIR] [--jobs N] [--only CASE,...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game=$build/src/orblify
[[ -x $game ]] || { echo "faults: no game at $game; build it first" >&2; exit 1; }
exec python3 "$root/tests/reliability/faults.py" --game "$game" "${@:2}"
