#!/usr/bin/env bash
# Every reliability check in one run (`make check-all`, which builds the Release game first):
# fuzzing (60 s per target), bad files, 200 kills, faults, the 300-games-per-mode soak in the
# sanitizer build (split over processes to fit the time), and memory: one Release process per
# mode playing 150 games, whose last 30 games must peak within 5% of its first 30. Builds the
# fuzz and sanitizer folders it needs, prints a summary table (each check's report ends with the
# one JSON summary line of tests/support/orbgame.py, which gives the table its figures) and exits
# 1 when any check fails. About 10 minutes on a 15-core machine.
#   scripts/check-all.sh [RELEASE_BUILD_DIR]
# Environment: FUZZ_BUILD, SOAK_BUILD (folders, default build-fuzz and build-soak),
# FUZZ_SECONDS (60), SOAK_GAMES (300), SOAK_PROCS (2d=3,3d=5), KILLS (200), OUT (report folder).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build}
fuzz_build=${FUZZ_BUILD:-build-fuzz}
soak_build=${SOAK_BUILD:-build-soak}
out=${OUT:-/tmp/orb-check-all}
checks=tests/reliability
jobs=$(nproc)
rm -rf "$out"
mkdir -p "$out"
start=$(date +%s)
elapsed() { echo $(( $(date +%s) - $1 )); }
declare -A result figures seconds

if [[ ! -x $build/src/orblify ]]; then
  echo "check-all: building the Release game in $build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null && cmake --build "$build" -j "$jobs" --target orblify > "$out/release-build.log" 2>&1 ||
    { tail -20 "$out/release-build.log"; echo "check-all: Release build failed"; exit 1; }
fi

echo "check-all: building $fuzz_build (clang, libFuzzer, ASan+UBSan) and $soak_build (Sanitize) side by side"
t=$(date +%s)
half=$(( jobs > 2 ? jobs / 2 : 1 ))
(
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -DORB_FUZZ=ON -DORB_BUILD_TESTS=OFF -DORB_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" \
    -DCMAKE_C_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" &&
  cmake --build "$fuzz_build" -j "$half" --target fuzz_best_score fuzz_prefs fuzz_script
) > "$out/fuzz-build.log" 2>&1 &
fuzz_pid=$!
(
  cmake -S . -B "$soak_build" -DCMAKE_BUILD_TYPE=Sanitize -DORB_BUILD_TESTS=OFF -DORB_BUILD_BENCH=OFF &&
  cmake --build "$soak_build" -j "$half" --target orblify
) > "$out/soak-build.log" 2>&1 &
soak_build_pid=$!
wait $fuzz_pid; fuzz_built=$?
wait $soak_build_pid; soak_built=$?
echo "check-all: builds done in $(elapsed "$t") s"

# The soak is the long pole: it runs while the other checks take their turns.
t_soak=$(date +%s)
if (( soak_built == 0 )); then
  python3 $checks/soak.py --build "$soak_build" --games "${SOAK_GAMES:-300}" --procs "${SOAK_PROCS:-2d=3,3d=5}" \
    --work "$out/soak-run" > "$out/soak.txt" 2>&1 &
  soak_pid=$!
else
  tail -20 "$out/soak-build.log" > "$out/soak.txt"
  soak_pid=
fi

# Memory over one long process per mode, in the Release build (no sanitizer allocator in the
# figures), beside the soak.
t_memory=$(date +%s)
python3 $checks/soak.py --build "$build" --games "${MEMORY_GAMES:-150}" --procs 1 --window 30 \
  --work "$out/memory-run" > "$out/memory.txt" 2>&1 &
memory_pid=$!

run_check() {  # name, log, command...
  local name=$1 log=$2 t
  shift 2
  t=$(date +%s)
  echo "check-all: $name"
  "$@" > "$log" 2>&1
  result[$name]=$([[ $? == 0 ]] && echo ok || echo FAIL)
  seconds[$name]=$(elapsed "$t")
}

if (( fuzz_built == 0 )); then
  run_check fuzz "$out/fuzz.txt" python3 tests/fuzz/run_fuzz.py "$fuzz_build" "${FUZZ_SECONDS:-60}" "$out/fuzz-run"
else
  tail -20 "$out/fuzz-build.log" > "$out/fuzz.txt"; result[fuzz]=FAIL; seconds[fuzz]=0
fi
run_check bad-files "$out/bad-files.txt" python3 $checks/bad_files.py --build "$build" --jobs 4 --work "$out/bad-files-run"
run_check kill "$out/kill.txt" python3 $checks/kill_test.py --build "$build" --kills "${KILLS:-200}" --lanes 4 \
  --work "$out/kill-run"
run_check faults "$out/faults.txt" python3 $checks/faults.py --build "$build" --jobs 4 --work "$out/faults-run"

if [[ -n $soak_pid ]]; then
  wait "$soak_pid"
  result[soak]=$([[ $? == 0 ]] && echo ok || echo FAIL)
else
  result[soak]=FAIL
fi
seconds[soak]=$(elapsed "$t_soak")
wait "$memory_pid"
result[memory]=$([[ $? == 0 ]] && echo ok || echo FAIL)
seconds[memory]=$(elapsed "$t_memory")

# Figures for the table: the summary line each report ends with; a report without one failed.
for name in fuzz bad-files kill faults soak memory; do
  figures[$name]=$(python3 tests/support/orbgame.py summary "$out/$name.txt") || result[$name]=FAIL
done

echo
printf '%-10s %-6s %6s  %s\n' check result secs figures
status=0
for name in fuzz bad-files kill faults soak memory; do
  printf '%-10s %-6s %6s  %s\n' "$name" "${result[$name]:-FAIL}" "${seconds[$name]:-0}" "${figures[$name]:-}"
  [[ ${result[$name]:-FAIL} == ok ]] || status=1
done
echo "reports in $out; total $(elapsed "$start") s"
for name in fuzz bad-files kill faults soak memory; do
  if [[ ${result[$name]:-FAIL} != ok ]]; then
    echo "---- $name ----"
    tail -40 "$out/$name.txt"
  fi
done
exit $status
