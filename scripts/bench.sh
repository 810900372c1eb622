#!/usr/bin/env bash
# Builds in release mode (build-release/) and prints every benchmark's median as a table: the wall and the
# CPU time in microseconds, then the benchmark's own counters (their names carry their units: _ms, _MB, ...).
#   scripts/bench.sh [FILTER]   FILTER is a benchmark name pattern (Google Benchmark's --benchmark_filter)
# JVK_BENCH_REPETITIONS sets the repetitions (9 by default) the medians are taken over.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ "${1:-}" == "--help" ]]; then
  sed -n '2,5s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  exit 0
fi
filter=${1:-.}
repetitions=${JVK_BENCH_REPETITIONS:-9}
build="$root/build-release"
"$root/scripts/setup.sh"
echo "Building in release mode in $build (a few minutes the first time)"
JVK_PROGRESS=1 "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DJVK_BENCH=ON

mapfile -t programs < <(find "$build" -type f -executable -name '*_bench' -not -path '*/CMakeFiles/*' | sort)
count=0
for program in "${programs[@]}"; do
  count=$((count + $("$program" --benchmark_filter="$filter" --benchmark_list_tests=true 2>/dev/null | wc -l)))
done
# Each repetition runs for at least half a second; the whole-process start-ups take a few seconds each.
echo "Running $count benchmarks, $repetitions repetitions each: about $(((count * repetitions + 59) / 60 + 1)) minutes"

# (µs is two bytes and one column wide, hence 15 for 14.)
printf '%-60s %15s %15s  %s\n' "benchmark" "median µs" "cpu median µs" "counters (medians)"
for program in "${programs[@]}"; do
  # The CSV report: a header naming the columns (counters last), then one row per run and aggregate.
  "$program" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '
      function micro(value, unit) {
        if (unit == "ns") return value / 1000
        if (unit == "ms") return value * 1000
        if (unit == "s") return value * 1000000
        return value
      }
      $1 == "name" { for (i = 1; i <= NF; ++i) { column[i] = $i; gsub(/"/, "", column[i]) } next }
      {
        name = $1; gsub(/"/, "", name)
        if (name !~ /_median$/) next
        sub(/_median$/, "", name)
        counters = ""
        for (i = 11; i <= NF; ++i) if ($i != "") counters = counters sprintf(" %s=%.4g", column[i], $i)
        printf "%-60s %14.3f %14.3f %s\n", name, micro($3, $5), micro($4, $5), counters
      }'
done
