#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under ASan and UBSan in build-fuzz and
# runs each on its seed corpus (fuzz/seeds.sh gathers it from tests/ and the shared data).
#
#   scripts/fuzz.sh                     every target for 12 s (60 s in all: the CI run)
#   scripts/fuzz.sh -runs=10000000      every target to 10 million executions
#   FUZZ_JOBS=8 scripts/fuzz.sh ...     that many processes per target (default 1), which
#                                       share the -runs between them
#   FUZZ_TARGETS="dbf ntx" scripts/fuzz.sh ...
#
# Extra arguments go to every target. A crash, leak or sanitizer report stops the script
# with the failing input in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build-fuzz
targets=${FUZZ_TARGETS:-"line_import cleaning key_decoder dbf ntx import"}
jobs=${FUZZ_JOBS:-1}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHL_FUZZ=ON -DHL_BUILD_TESTS=OFF -DHL_BUILD_BENCH=OFF -DHL_WERROR=ON \
  -DHL_SHARED_DATA_DIR="${HL_SHARED_DATA_DIR:-$PWD/../shared/data}" >/dev/null
cmake --build build-fuzz -j "$(nproc)" >/dev/null
args=()
for a in "$@"; do
  # -runs=N counts the executions of all jobs together: each job runs its share.
  if [[ $a == -runs=* ]]; then a="-runs=$(((${a#-runs=} + jobs - 1) / jobs))"; fi
  args+=("$a")
done
[ ${#args[@]} -eq 0 ] && args=(-max_total_time=12)
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $targets; do
  corpus=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
  mkdir -p "$findings"
  fuzz/seeds.sh "$t" "$corpus" "$PWD/build-fuzz/app/hl"
  echo "== $t ${args[*]}"
  status=0
  if [ "$jobs" -gt 1 ]; then
    # The jobs share the runs; each writes its log to build-fuzz/findings/<target>/.
    (cd "$findings" && "$OLDPWD/build-fuzz/fuzz/${t}_fuzz" -jobs="$jobs" -workers="$jobs" \
      -artifact_prefix="$PWD/" -print_final_stats=1 "${args[@]}" "$OLDPWD/$corpus" \
      >/dev/null 2>&1) || status=$?
    cat "$findings"/fuzz-*.log >"$findings/log"
    rm -f "$findings"/fuzz-*.log
  else
    "build-fuzz/fuzz/${t}_fuzz" -artifact_prefix="$findings/" -print_final_stats=1 "${args[@]}" \
      "$corpus" >"$findings/log" 2>&1 || status=$?
  fi
  grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$findings/log" || true
  if [ "$status" -ne 0 ]; then
    grep -E -A 30 "^==[0-9]+==|runtime error|deadly signal|SUMMARY" "$findings/log" | head -n 60
    echo "$t: failed (status $status); input and log in $findings" >&2
    exit 1
  fi
done
