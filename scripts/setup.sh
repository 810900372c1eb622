#!/usr/bin/env bash
# Installs the Debian packages Jvk needs that this machine lacks (sudo only when not root).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done < "$here/packages.txt"

if ((${#missing[@]})); then
  echo "Installing the Debian packages Jvk needs: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "  updating the package lists"
  $sudo apt-get update -qq
  # apt's own lines (Get, Unpacking, Setting up) show how far it has come.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" |
    { grep -E --line-buffered '^(Get|Unpacking|Setting up)' || true; } | sed -u 's/^/  /'
fi
