#!/usr/bin/env bash
# Makes a sample device in DIR for trying Jvk: about forty contacts (English and Japanese names, companies,
# categories, several numbers and e-mails, some with pictures), two pictures in \My Documents, a
# "CountryCode.txt" beside Jvk, a cellular line with an own number, and calls, text messages and mails
# handed to show-given, a small program of ours that shows what it was given (and keeps it in
# DIR/host/given.txt).
#   scripts/sample-device.sh DIR [BUILD]     BUILD is the build folder with jvk-contacts (default: build)
# DIR must not exist yet, or be empty: a device that holds anything is never touched.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
here="$root/scripts/sample-device"
if [[ "${1:-}" == "--help" ]]; then
  sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  exit 0
fi
if (($# < 1 || $# > 2)); then
  echo "usage: scripts/sample-device.sh DIR [BUILD]" >&2
  exit 2
fi
device=$1
build=${2:-$root/build}
contacts="$build/tools/contacts/jvk-contacts"
if [[ ! -x "$contacts" ]]; then
  echo "sample-device: $contacts is not built (scripts/build.sh $build)" >&2
  exit 1
fi
if [[ -e "$device" && ! -d "$device" ]]; then
  echo "sample-device: $device is not a folder" >&2
  exit 1
fi
if [[ -d "$device" && -n "$(ls -A "$device")" ]]; then
  echo "sample-device: $device already holds a device; choose an empty or new folder" >&2
  exit 1
fi
mkdir -p "$device"
device=$(cd "$device" && pwd)

# The contacts, through the device's own import.
"$contacts" --device "$device" import "$root/tools/contacts/samples/sample_contacts.vcf" > /dev/null

# Files of the device: the country codes beside the executable (in the device's 8-bit code page) and
# pictures a contact can be given.
program_folder="$device/files/Program Files/Jvk"
mkdir -p "$program_folder" "$device/files/My Documents"
iconv -f UTF-8 -t CP932 "$here/CountryCode.txt" > "$program_folder/CountryCode.txt"
cp "$here"/pictures/*.png "$device/files/My Documents/"

# The host programs that stand in for the dialler, the messaging application and the mailer.
mkdir -p "$device/host"
cp "$here/show-given" "$device/host/show-given"
chmod +x "$device/host/show-given"
show="$device/host/show-given"

# A REG_MULTI_SZ as registry.reg writes it: each string in UTF-16LE with its terminator, then one more.
multi_string() {
  local bytes=""
  for text in "$@"; do
    bytes+=$(printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1)
    bytes+=" 00 00"
  done
  bytes+=" 00 00"
  echo "hex(7):$(echo $bytes | tr ' ' ',')"
}
# A text as registry.reg quotes it.
quoted() {
  local text=${1//\\/\\\\}
  echo "\"${text//\"/\\\"}\""
}

{
  echo "Jvk Registry 1"
  echo
  echo '[HKEY_CURRENT_USER\Software\Nrx\Jvk]'
  echo "\"MAIL_PATH\"=$(quoted '\Program Files\Mailer\mailer.exe')"
  echo "\"MAIL_PARAM\"=$(quoted '-to "[$TARGET$]" -subject "Hello from Jvk"')"
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Device\Telephony\Lines\0]'
  echo '"Name"="Cellular Line"'
  echo "\"Addresses\"=$(multi_string +819012345678)"
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Device\Phone]'
  echo "\"Dialer\"=$(multi_string "$show" dialler %1)"
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Device\Programs]'
  echo "$(quoted '\windows\tmail.exe')=$(multi_string "$show" messaging)"
  echo "$(quoted '\Program Files\Mailer\mailer.exe')=$(multi_string "$show" mailer)"
} > "$device/registry.reg"

echo "sample device made in $device"
