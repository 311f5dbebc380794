#!/usr/bin/env bash
# Builds hl and runs it on the bundled example in a scratch copy of examples/basic.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target hl
run_dir=$(mktemp -d)
cp examples/basic/words.txt examples/basic/text.txt "$run_dir"
echo "Running hl in $run_dir"
if [ -t 0 ]; then
  (cd "$run_dir" && "$OLDPWD/build/app/hl")
else
  # No terminal: answer the prompts with Enter and n.
  (cd "$run_dir" && printf '\n\n\n\nn\n\n\n' | "$OLDPWD/build/app/hl")
fi
ls -l "$run_dir"
