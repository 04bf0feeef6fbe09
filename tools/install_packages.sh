#!/bin/sh
# Usage: tools/install_packages.sh GROUP...
# Installs the Debian packages of the named groups of tools/packages.txt that are not installed yet:
# with apt-get as root, else through sudo where that needs no password; otherwise it names the
# command to run and fails.
set -eu
list="$(dirname "$0")/packages.txt"

wanted=""
for group in "$@"; do
  line=$(grep "^$group:" "$list") || { echo "$0: no package group '$group' in $list" >&2; exit 2; }
  wanted="$wanted ${line#*:}"
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "$0: not a Debian system; make sure these are installed:$wanted" >&2
  exit 0
fi

missing=""
for package in $wanted; do
  case "$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null)" in
    ii*) ;;
    *) missing="$missing $package" ;;
  esac
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" = 0 ]; then
  as_root() { "$@"; }
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root() { sudo -n "$@"; }
else
  echo "Missing Debian packages; install them as root, then run make again: apt-get install$missing" >&2
  exit 1
fi

echo "Installing the missing Debian packages:$missing"
as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086 # one word per package
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
