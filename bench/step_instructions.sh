#!/bin/sh
# Instructions per physics step of the engine against plain Bullet, the same scene and
# settings (bench_bullet_reference), counted by callgrind: only the counted steps are
# collected, each repetition as its own part. Prints the median and the range of each and
# the ratio of the medians. Run from the repository root after building:
#   bench/step_instructions.sh [build folder]
set -eu
build=${1:-build}
steps=150  # kSteps in bench_bullet_reference.cpp
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/steps" \
  "$build/bench/bench_bullet_reference" >"$out/log" 2>&1
for f in "$out"/steps.*; do
  part=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  total=$(sed -n 's/^summary: //p' "$f")
  if [ -n "$part" ]; then echo "$part $total"; fi
done | sort -k1,1 -k2,2n | awk -v steps="$steps" '
  { v[$1, ++n[$1]] = $2 / steps }
  END {
    for (p in n) {
      m[p] = v[p, int((n[p] + 1) / 2)]
      printf "%-7s median %.0f instructions per step (%.0f to %.0f, %d runs)\n", p, m[p],
             v[p, 1], v[p, n[p]], n[p]
    }
    if (m["plain"] > 0) printf "engine / plain Bullet (medians): %.3f\n", m["engine"] / m["plain"]
  }'
