#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine: hunspell with its American
# and British dictionaries, with which `hl terms` tells plurals from derivations for its
# thesaurus; the independent
# readers that check our tables (dbfread, Perl XBase, GDAL), the network and statistics readers of the similarity
# and map files (igraph, networkx, PSPP), tmux for the terminal tests, groff and man-db for
# the manual page check, dpkg-dev and lintian for the Debian package, librsvg2-bin
# and chromium to render the map pictures and load the map page, clang and libFuzzer for
# the fuzz targets; ICU and simdjson, which `hl import` is built with.
set -euo pipefail
packages=(libhunspell-dev hunspell-en-us hunspell-en-gb libicu-dev libsimdjson-dev python3-dbfread libdbd-xbase-perl gdal-bin tmux
          python3-igraph python3-networkx pspp groff-base man-db dpkg-dev lintian librsvg2-bin
          chromium clang libfuzzer-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq "${missing[@]}" </dev/null
fi
