#!/usr/bin/env bash
# Installs what is missing, builds Jvk and starts it in a window on the device in DEVICE_DIR (default:
# the user's device folder). A new device gets the sample contacts first.
#   scripts/run.sh [jvk options...]     e.g. scripts/run.sh --screen 480x640 --zoom 2
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

device=${DEVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/jvk/device}
find_program() { find "$root/build" -name "$1" -type f -perm -u+x | head -n 1; }
jvk=$(find_program jvk)
contacts=$(find_program jvk-contacts)
samples="$root/tools/contacts/samples"
if [[ -n "$contacts" && -d "$samples" && ! -e "$device/contacts.db" ]]; then
  mkdir -p "$device"
  "$contacts" --device "$device" import "$samples"/*.vcf
fi
exec "$jvk" --device "$device" "$@"
