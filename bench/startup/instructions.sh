#!/usr/bin/env bash
# Instructions (callgrind's Ir) of whole starts, beside the plain reader on the same store:
#   bench/startup/instructions.sh [BUILD_DIR]   (default build-release; needs valgrind)
# Prints the plain reader, jvk to the first frame of the list with 4100 contacts, the same with 1640
# photos, the headless device before any program runs, and a start that only prints its usage.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build-release}
work=$(mktemp -d "${TMPDIR:-/tmp}/jvk-instructions-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/startup/startup_fill" "$work/plain" 0
"$build/bench/startup/startup_fill" "$work/photos" 1640
echo settle > "$work/settle.txt"
jvk=${JVK_UNDER_TEST:-$build/app/jvk}
# The first start of a device makes its registry and folders; it is not counted.
"$jvk" --headless --device "$work/plain" --script "$work/settle.txt"
"$jvk" --headless --device "$work/photos" --script "$work/settle.txt"
"$build/platform/device/jvk-device" --headless --device "$work/bare" --script "$work/settle.txt"
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected/ { printf "%.1f M\n", $4 / 1e6 }'
}
printf '%-44s %s\n' "plain reader, 4100 contacts" "$(count "$build/bench/startup/plain_reader" "$work/plain")"
printf '%-44s %s\n' "jvk to the list, 4100 contacts" "$(count "$jvk" --headless --device "$work/plain" --script "$work/settle.txt")"
printf '%-44s %s\n' "jvk to the list, 4100 contacts, 1640 photos" "$(count "$jvk" --headless --device "$work/photos" --script "$work/settle.txt")"
printf '%-44s %s\n' "headless device, no program" "$(count "$build/platform/device/jvk-device" --headless --device "$work/bare" --script "$work/settle.txt")"
printf '%-44s %s\n' "jvk --help" "$(count "$jvk" --help)"
