#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, with apt-get
# (through sudo when not run as root).
#
#   scripts/install-deps.sh               every package: the build's and the tests'
#   scripts/install-deps.sh build         the build's alone (scripts/example.sh)
#   scripts/install-deps.sh --list [SET]  prints the packages instead, one a line
set -euo pipefail
here=$(dirname "$0")
list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
set_wanted=${1:-}
case $set_wanted in
  "" | build) ;;
  *) echo "install-deps.sh: unknown set '$set_wanted' (build, or none for all)" >&2; exit 2 ;;
esac
packages=()
while read -r package set _; do
  [[ -z $package || $package == \#* || $package == - ]] && continue
  [[ -n $set_wanted && $set != "$set_wanted" ]] && continue
  packages+=("$package")
done <"$here/packages.txt"
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps.sh: not root and no sudo; install as root: apt-get install ${missing[*]}" >&2
    exit 1
  }
  sudo_cmd=(sudo)
fi
# Through env: sudo would drop an exported variable.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" </dev/null
