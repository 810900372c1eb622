#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [CMAKE OPTIONS...]
# JVK_TARGETS names the targets to build (default: all). JVK_PROGRESS=1 shows one progress line instead of
# the compiler's output, which goes to DIR.build.log (its errors are shown when the build fails).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ "${1:-}" == "--help" || $# -eq 0 ]]; then
  sed -n '2,4s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ $# -eq 0 ]] && exit 2
  exit 0
fi
dir=$1
shift
jobs=${JVK_JOBS:-$(nproc)}
targets=()
[[ -n "${JVK_TARGETS:-}" ]] && read -r -a targets <<< "$JVK_TARGETS"
cmake -S "$root" -B "$dir" -DJVK_WERROR=ON "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
build=(cmake --build "$dir" -j "$jobs" ${targets[@]:+--target "${targets[@]}"})
if [[ "${JVK_PROGRESS:-}" != 1 ]]; then
  "${build[@]}"
  exit
fi

# The build's own [ NN%] lines become one line that counts up (on a terminal) or a line every tenth.
progress() {
  local shown=-1 line percent
  while IFS= read -r line; do
    [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
    percent=$((10#${BASH_REMATCH[1]}))
    if [[ -t 1 ]]; then
      ((percent != shown)) && printf '\r  built %3d%%' "$percent"
    elif ((shown < 0 || percent / 10 > shown / 10)); then
      printf '  built %3d%%\n' "$percent"
    else
      continue
    fi
    shown=$percent
  done
  [[ -t 1 ]] && printf '\n'
  return 0
}
log="$dir.build.log"
set +e
"${build[@]}" 2>&1 | tee "$log" | progress
status=${PIPESTATUS[0]}
set -e
if ((status != 0)); then
  echo "The build failed; its errors (the whole output is in $log):" >&2
  grep -E -A4 ': (fatal )?error:|CMake Error' "$log" | head -60 >&2
  exit "$status"
fi
