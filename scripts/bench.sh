#!/usr/bin/env bash
# Builds in release mode (build-release/) and prints every benchmark's median as a table.
#   scripts/bench.sh [FILTER]   FILTER is a benchmark name pattern (Google Benchmark's --benchmark_filter)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DJVK_BENCH=ON
filter=${1:-.}
repetitions=${JVK_BENCH_REPETITIONS:-9}
printf '%-60s %14s %14s\n' "benchmark" "median" "cpu median"
find "$root/build-release" -type f -executable -name '*_bench' -not -path '*/CMakeFiles/*' | sort | while read -r program; do
  # The console table: NAME_median TIME UNIT CPU UNIT ITERATIONS [COUNTERS...]
  "$program" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_color=false 2>/dev/null |
    awk '$1 ~ /_median$/ { name=$1; sub(/_median$/, "", name);
      printf "%-60s %11.3f %-2s %11.3f %s\n", name, $2, $3, $4, $5 }'
done
