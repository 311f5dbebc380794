#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it: its contents
# list bin/hl and the manual page, and the hl it unpacks into a scratch root runs.
# Usage: scripts/check-package.sh [build directory, default build].
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rm -f "$build"/hl_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/hl_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no package in $build"; exit 1; }
deb=${debs[0]}
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
for path in ./usr/bin/hl ./usr/share/man/man1/hl.1; do
  grep -qE " $path\$" <<<"$contents" || { echo "FAIL: $deb holds no $path"; exit 1; }
done
dpkg-deb --field "$deb" Package Version Maintainer Description
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
version=$("$root/usr/bin/hl" --version)
expected="hl $(dpkg-deb --field "$deb" Version)"
[ "$version" = "$expected" ] || { echo "FAIL: the unpacked hl says '$version', not '$expected'"; exit 1; }
echo "package $(basename "$deb"): $version"
