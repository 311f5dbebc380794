#!/usr/bin/env bash
# Builds hl and runs the whole test suite twice: an optimised build, whose Debian package is
# then built and checked, and a build under AddressSanitizer and UndefinedBehaviorSanitizer;
# then the tests that run threads under ThreadSanitizer.
# Then builds what the README tells users to build: the Release build of "Installing" (with
# the tests, warnings fatal, tests run), and the users' own configuration with the tests and
# benchmarks off and GoogleTest and Google Benchmark hidden, which it installs into a
# temporary prefix and runs on the bundled example. Warnings are errors in every build here
# (HL_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-build-deps.sh
jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHL_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
scripts/check-package.sh build

cmake -S . -B build-sanitize "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DHL_SANITIZE=ON \
  -DHL_BUILD_BENCH=OFF -DHL_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# The tests that run threads, under ThreadSanitizer: the count of the titles, the
# chi-square row pipeline and the tables it writes, the word statistics from the counts,
# the maps with their second thread and their stability samples, hl import with its
# reader thread, and complete and lean runs of hl and hl map. Only the binaries they need
# are built (about 2 minutes, and a minute of tests).
cmake -S . -B build-tsan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHL_SANITIZE=thread \
  -DHL_BUILD_BENCH=OFF -DHL_WERROR=ON
cmake --build build-tsan -j "$jobs" --target hl hl_app_test hl_chisq_test hl_maps_test hl_import_test \
  hl_matrix_test hl_e2e_test
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" \
  -R 'TitleCount|RowPipeline|ContingencyTables|MapFiles|Stability|ChisqWorkedExampleRun|RunTest\.|RunFiles\.ARunWithout|RunCommand\.TablesWords|LineEnds|MapCommand|Import\.|ImportE2e'

# The fuzz targets, built with clang under ASan and UBSan: 12 seconds each, 60 in all.
scripts/fuzz.sh -max_total_time=12

# The README's Release build, tests included.
cmake -S . -B build-release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DHL_WERROR=ON
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs"

# The README's "Installing" commands as a user runs them, with no GoogleTest or Google
# Benchmark to be found; then the installed hl on examples/basic through a pipe.
cmake -S . -B build-users "${generator[@]}" --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release \
  -DHL_BUILD_TESTS=OFF -DHL_BUILD_BENCH=OFF -DHL_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
cmake --build build-users -j "$jobs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install build-users --prefix "$scratch/prefix"
mkdir "$scratch/run"
cp examples/basic/words.txt examples/basic/text.txt "$scratch/run"
status=0
(cd "$scratch/run" && printf '\n\n\n\nn\n\n\n' | "$scratch/prefix/bin/hl" >"$scratch/out" 2>&1) ||
  status=$?
if [ "$status" -ne 0 ] || [ ! -f "$scratch/run/matrix.dbf" ]; then
  cat "$scratch/out"
  echo "installed hl on examples/basic: status $status, matrix.dbf $(
    [ -f "$scratch/run/matrix.dbf" ] && echo present || echo missing)" >&2
  exit 1
fi
echo "installed hl on examples/basic: status 0, matrix.dbf written"
