#!/usr/bin/env bash
# Builds hl and runs it on the bundled example in a scratch copy of examples/basic.
# Needs a compiler and CMake on a Debian machine: it installs the libraries hl is built with
# (scripts/install-deps.sh build, through sudo when not root). A fresh build directory is
# configured without the tests and benchmarks (which need GoogleTest and Google Benchmark),
# and so is one whose configuration fails for want of them.
# Usage: scripts/example.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh build
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
without_tests=(-DHL_BUILD_TESTS=OFF -DHL_BUILD_BENCH=OFF)
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null 2>&1 || {
    echo "Configuring $build again without the tests and benchmarks"
    cmake -S . -B "$build" "${without_tests[@]}" >/dev/null
  }
else
  cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${without_tests[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target hl
hl=$(realpath "$build/app/hl")
run_dir=$(mktemp -d)
cp examples/basic/words.txt examples/basic/text.txt "$run_dir"
echo "Running hl in $run_dir"
if [ -t 0 ]; then
  (cd "$run_dir" && "$hl")
else
  # No terminal: the same analysis without screens, with the observed/expected routine.
  (cd "$run_dir" && "$hl" run --routine)
fi
ls -l "$run_dir"
