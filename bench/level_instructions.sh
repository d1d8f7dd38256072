#!/bin/sh
# Instructions per frame and per object of the generated levels (bench_game_level), counted
# by callgrind over the measured frames only (each batch of frames its own part), for 1,000
# and 10,000 objects: the median batch of each and the ratio per object. Wall time on a busy
# machine says little; this does not move with the load. Run from the repository root after
# building:
#   bench/level_instructions.sh [build folder]
set -eu
build=${1:-build}
frames=60  # kMeasuredFrames in bench_game_level.cpp
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in 1000 10000; do
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/level$n" \
    "$build/bench/bench_game_level" --benchmark_filter="BM_LevelFrame/$n/" >"$out/log$n" 2>&1
  for f in "$out/level$n".*; do sed -n 's/^summary: //p' "$f"; done | sort -n |
    awk -v n="$n" -v frames="$frames" '
      { v[++c] = $1 }
      END {
        m = v[int((c + 1) / 2)]
        printf "%d objects: median %.0f instructions per frame, %.1f per object (%d batches)\n",
               n, m / frames, m / frames / n, c
      }' | tee -a "$out/summary"
done
awk '{ split($0, w, " "); per[w[1]] = w[8] }
     END { if (per[1000] > 0) printf "per object, 10,000 / 1,000: %.3f\n",
                                     per[10000] / per[1000] }' "$out/summary"
