#!/usr/bin/env bash
# SIGKILLs headless autoplay at random moments while it saves (200 times by default) and checks
# that every stored file parses and holds the old or a new value. Exits 1 on a failure.
#   scripts/kill-test.sh [BUILD_DIR] [--kills N] [--lanes N] [--work DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
game=$build/src/orblify
[[ -x $game ]] || { echo "kill-test: no game at $game; build it first" >&2; exit 1; }
exec python3 "$root/tests/reliability/kill_test.py" --game "$game" "${@:2}"
