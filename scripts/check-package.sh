#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it: its contents
# list bin/hl, the gzipped manual page and the documents of /usr/share/doc/hl, its
# description has a short and a long part, its Depends names the package of every shared
# library hl links (dpkg-shlibdeps makes them), lintian reports no error, and the hl it
# unpacks into a scratch root runs.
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
depends=$(dpkg-deb --field "$deb" Depends)
[ -n "$depends" ] || { echo "FAIL: the package has no Depends"; exit 1; }
# Each library the loader resolves for the unpacked hl, by the package that holds it here.
while read -r library path; do
  owner=$(dpkg-query -S "$(realpath "$path")" 2>/dev/null || dpkg-query -S "$path" 2>/dev/null) ||
    { echo "FAIL: no installed package holds $path, which hl links as $library"; exit 1; }
  owner=${owner%%:*}
  tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$owner" ||
    { echo "FAIL: Depends lacks $owner, which holds $library: $depends"; exit 1; }
done < <(ldd "$root/usr/bin/hl" | awk '$2 == "=>" && $3 ~ /^\// {print $1, $3}')
echo "Depends: $depends"
version=$("$root/usr/bin/hl" --version)
expected="hl $(dpkg-deb --field "$deb" Version)"
[ "$version" = "$expected" ] || { echo "FAIL: the unpacked hl says '$version', not '$expected'"; exit 1; }
echo "package $(basename "$deb"): $version"
