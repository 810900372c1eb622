#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for SECONDS (default 60). Fails on any crash, leak or timeout; a failing
# input is left in build-fuzz/artifacts/NAME/ — copy it to fuzz/regressions/NAME/ to keep it.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# JVK_FUZZ_SEED fixes libFuzzer's seed and JVK_FUZZ_RUNS caps the inputs a target runs (JVK_FUZZ_RUNS_NAME
# for target NAME), so a run repeats exactly the inputs an earlier one tried (CI does both; SECONDS still
# bounds a slow machine, which then runs a part of them).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ "${1:-}" == "--help" ]]; then
  sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  exit 0
fi
"$root/scripts/setup.sh"
seconds=${1:-60}
shift || true
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJVK_FUZZ=ON \
  -DJVK_BENCH=OFF -DJVK_WERROR=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(fuzz_[A-Za-z0-9_]*\)$/\1/p' | sort)
fi
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets"
  exit 0
fi
cmake --build "$build" -j "${JVK_JOBS:-$(nproc)}" --target "${targets[@]}"

# A repeatable run also needs the same addresses every time: libFuzzer feeds the values its target compares,
# pointers among them, back into its mutations. So it runs without address randomisation where that is
# allowed, and never reloads its corpus folder on a timer.
launcher=()
if [[ -n "${JVK_FUZZ_SEED:-}" ]] && setarch "$(uname -m)" -R true 2>/dev/null; then
  launcher=(setarch "$(uname -m)" -R)
fi
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [[ -d "$root/fuzz/corpus/$target" ]] && seeds+=("$root/fuzz/corpus/$target")
  [[ -d "$root/fuzz/regressions/$target" ]] && seeds+=("$root/fuzz/regressions/$target")
  log="$build/$target.log"
  runs_of_target="JVK_FUZZ_RUNS_$target"
  runs=${!runs_of_target:-${JVK_FUZZ_RUNS:-}}
  program=$(find "$build/fuzz" -name "$target" -type f -perm -u+x | head -n 1)
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "${launcher[@]}" "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      ${JVK_FUZZ_SEED:+-seed=$JVK_FUZZ_SEED -reload=0} \
      ${runs:+-runs=$runs} \
      -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" > "$log" 2>&1; then
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    size=$(find "$corpus" -type f | wc -l)
    printf '%-32s ok      %10s runs   corpus %s\n' "$target" "${executed:-?}" "$size"
  else
    printf '%-32s FAILED  see %s\n' "$target" "$log"
    tail -40 "$log"
    status=1
  fi
done
exit $status
