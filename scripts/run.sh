#!/usr/bin/env bash
# Installs what is missing, builds Jvk and starts it in a window on the device in DEVICE_DIR (default: the
# user's device folder, $XDG_DATA_HOME/jvk/device). The first time, that device is made with the sample
# contacts (scripts/sample-device.sh). The window's zoom suits the host's screen unless --zoom is given.
#   scripts/run.sh [jvk options...]     e.g. scripts/run.sh --screen 480x640
#   scripts/run.sh --headless --script FILE     runs a script on the device, without a window
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ "${1:-}" == "--help" ]]; then
  sed -n '2,6s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  echo "jvk's options are in docs/device.md"
  exit 0
fi

headless=0
zoom_given=0
width=240
height=320
for ((i = 1; i <= $#; ++i)); do
  case "${!i}" in
    --headless) headless=1 ;;
    --zoom) zoom_given=1 ;;
    --screen)
      next=$((i + 1))
      if [[ "${!next:-}" =~ ^([0-9]+)x([0-9]+)$ ]]; then
        width=${BASH_REMATCH[1]}
        height=${BASH_REMATCH[2]}
      fi
      ;;
    --) break ;;
  esac
done

# Why Jvk's window cannot be shown here, or nothing when a display seems to be there. SDL's offscreen and
# dummy drivers open a window nobody sees, so they count as none.
display_problem() {
  case "${SDL_VIDEODRIVER:-}" in
    offscreen | dummy | evdev)
      echo "SDL_VIDEODRIVER=$SDL_VIDEODRIVER shows no window"
      return
      ;;
  esac
  if [[ -n "${WAYLAND_DISPLAY:-}" ]]; then
    local socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
    [[ -S $socket ]] && return
  fi
  if [[ -z "${DISPLAY:-}" ]]; then
    echo "neither DISPLAY nor WAYLAND_DISPLAY names a display"
    return
  fi
  # A local X display is a socket; one over the network is asked once the tools are installed.
  if [[ $DISPLAY =~ ^(unix)?:([0-9]+)(\.[0-9]+)?$ && ! -S /tmp/.X11-unix/X${BASH_REMATCH[2]} ]]; then
    echo "no X server listens on DISPLAY=$DISPLAY"
  fi
}

no_display() {
  cat >&2 << EOT
scripts/run.sh: there is no display to show Jvk's window on: $1.
Jvk runs without a window under a script, on the same device:
  $0 --headless --script $root/tests/walkthrough/start.txt
writes start.dump and start.png here (a script is a list of taps, keys and checks: docs/automation.md).
EOT
  exit 1
}

if ((!headless)); then
  problem=$(display_problem)
  [[ -z $problem ]] || no_display "$problem"
fi

"$root/scripts/setup.sh"
build="$root/build"
echo "Building Jvk in $build (the first build takes a few minutes)"
JVK_PROGRESS=1 JVK_TARGETS="jvk jvk-contacts" "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

device=${DEVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/jvk/device}
if [[ ! -e "$device" ]]; then
  echo "Making the sample device in $device (this first time only)"
  "$root/scripts/sample-device.sh" "$device" "$build"
fi

# A zoom at which the phone's screen fills most of the host's height without leaving the host's screen.
options=()
if ((!headless && !zoom_given)); then
  host_width=0
  host_height=0
  if [[ -n "${DISPLAY:-}" ]]; then
    if ! dimensions=$(timeout 5 xdpyinfo 2> /dev/null | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p' | head -n 1); then
      [[ -n "${WAYLAND_DISPLAY:-}" ]] || no_display "the X server at DISPLAY=$DISPLAY does not answer"
    fi
    read -r host_width host_height <<< "${dimensions:-0 0}"
  fi
  if ((host_width > 0 && host_height > 0)); then
    zoom=$(((host_height * 8 / 10) / height))
    by_width=$(((host_width * 9 / 10) / width))
    ((by_width < zoom)) && zoom=$by_width
  else
    zoom=$((640 / height))
  fi
  ((zoom < 1)) && zoom=1
  ((zoom > 8)) && zoom=8
  options=(--zoom "$zoom")
fi

echo "Starting Jvk on the device in $device${options[*]:+ (zoom ${options[1]})}"
exec "$build/app/jvk" --device "$device" "${options[@]}" "$@"
