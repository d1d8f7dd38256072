#!/bin/sh
# The performance figures side by side from one build: frame cost per object of the
# generated levels (wall time and callgrind instructions), instructions per physics step
# against plain Bullet, the slice headless against real time, the allocations of a steady
# slice frame, and the dispatch, random and ray benchmarks (medians of 5). Run from the
# repository root after building; takes some minutes (callgrind runs the levels slowly):
#   bench/summary.sh [build folder]
set -eu
build=${1:-build}
here=$(dirname "$0")
medians="--benchmark_repetitions=5 --benchmark_report_aggregates_only=true"
echo "== generated levels, wall time (medians of 5)"
"$build/bench/bench_game_level" --benchmark_filter=BM_LevelFrame 2>&1 | grep -E "median|per object"
echo "== generated levels, instructions"
"$here/level_instructions.sh" "$build"
echo "== physics step against plain Bullet, instructions"
"$here/step_instructions.sh" "$build"
echo "== slice headless"
# shellcheck disable=SC2086
"$build/bench/bench_game_slice" $medians 2>&1 | grep -E "_median"
echo "== allocations per steady slice frame"
ctest --test-dir "$build" -R SliceAllocations --output-on-failure 2>&1 | grep -E "tests passed|allocat" |
  head -5
echo "== dispatch, random, rays (medians of 5)"
for b in bench_dispatch bench_game_random bench_physics; do
  # shellcheck disable=SC2086
  "$build/bench/$b" $medians 2>&1 | grep -E "_median"
done
