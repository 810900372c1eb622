#!/usr/bin/env bash
# Installs what is missing, builds Jvk and runs every test.
#   scripts/test.sh              the normal build (build/)
#   scripts/test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
#   scripts/test.sh --thread     ThreadSanitizer, the tests that involve more than one thread (build-tsan/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ "${1:-}" == "--help" ]]; then
  sed -n '2,5s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  exit 0
fi
"$root/scripts/setup.sh"

mode=${1:-}
jobs=${JVK_JOBS:-$(nproc)}
case "$mode" in
  "")
    "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir "$root/build" -j "$jobs" --output-on-failure --timeout 600
    ;;
  --sanitize)
    "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DJVK_SANITIZE=address -DJVK_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure --timeout 900
    ;;
  --thread)
    # Only the programs of the threaded tests are built: they are all this build runs.
    dir="$root/build-tsan"
    cmake -S "$root" -B "$dir" -DJVK_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DJVK_SANITIZE=thread -DJVK_BENCH=OFF \
      > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
    mapfile -t targets < <(ctest --test-dir "$dir" -N -L threads | sed -n 's/^ *Test *#[0-9]*: *//p')
    ((${#targets[@]})) && cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions="$root/scripts/tsan.supp" \
      ctest --test-dir "$root/build-tsan" -j "$jobs" -L threads --output-on-failure --timeout 900
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize|--thread]" >&2
    exit 2
    ;;
esac
