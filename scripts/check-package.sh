#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it: its contents
# list bin/hl, the gzipped manual page and the documents of /usr/share/doc/hl, its
# description has a short and a long part, lintian reports no error, and the hl it unpacks
# into a scratch root runs.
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
doc=./usr/share/doc/hl
for path in ./usr/bin/hl ./usr/share/man/man1/hl.1.gz $doc/copyright $doc/changelog.gz \
    $doc/README.md $doc/examples/basic/words.txt $doc/examples/basic/text.txt; do
  grep -qE " $path\$" <<<"$contents" || { echo "FAIL: $deb holds no $path"; exit 1; }
done
dpkg-deb --field "$deb" Package Version Maintainer Description
description=$(dpkg-deb --field "$deb" Description)
[ "$(wc -l <<<"$description")" -ge 2 ] || { echo "FAIL: the description has no long part"; exit 1; }
if command -v lintian >/dev/null; then
  report=$(lintian "$deb" 2>/dev/null) || true
  [ -n "$report" ] && echo "$report"
  ! grep -q '^E: ' <<<"$report" || { echo "FAIL: lintian reports errors"; exit 1; }
else
  echo "lintian not installed: not checked (scripts/install-deps.sh installs it)"
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
version=$("$root/usr/bin/hl" --version)
expected="hl $(dpkg-deb --field "$deb" Version)"
[ "$version" = "$expected" ] || { echo "FAIL: the unpacked hl says '$version', not '$expected'"; exit 1; }
echo "package $(basename "$deb"): $version"
