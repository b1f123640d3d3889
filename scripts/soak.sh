#!/usr/bin/env bash
# Long play in the ASan+UBSan build: 300 autoplay games per mode by default, --ads random,
# --check every frame, leaks reported at exit, memory of the first and last 30 games of each
# process compared. Builds the sanitizer game first (its own folder, game target only).
#   scripts/soak.sh [SOAK_BUILD_DIR] [--no-build] [soak.py options: --games N --procs 2d=3,3d=5 ...]
# With a Release build folder and --no-build it is the short form CI runs (no sanitizers there).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-soak}
shift || true
build_it=1
if [[ ${1:-} == --no-build ]]; then build_it=0; shift; fi
if (( build_it )); then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Sanitize -DORB_BUILD_TESTS=OFF -DORB_BUILD_BENCH=OFF > /dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target orblify > "$build/soak-build.log" 2>&1 ||
    { tail -20 "$build/soak-build.log"; echo "soak: build failed" >&2; exit 1; }
fi
game=$build/src/orblify
[[ -x $game ]] || { echo "soak: no game at $game" >&2; exit 1; }
exec python3 "$root/tests/reliability/soak.py" --game "$game" "$@"
