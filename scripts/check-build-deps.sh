#!/usr/bin/env bash
# Checks that scripts/example.sh installs what the build finds: every find_package,
# pkg_check_modules, pkg_search_module, find_library and find_path of the CMake files must
# name something that a line of scripts/packages.txt lists, and that line's package must be
# among those example.sh installs, unless the line is of the tests' set and the call is
# QUIET or OPTIONAL (the tests and benchmarks, which example.sh builds without). Fails
# naming each call that is not covered.
# Usage: scripts/check-build-deps.sh [source directory, default: this one]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(realpath "${1:-$here/..}")
example=$root/scripts/example.sh
grep -qE '^[^#]*scripts/install-deps\.sh build\b' "$example" ||
  { echo "FAIL: $example does not run scripts/install-deps.sh build"; exit 1; }
installed=$("$root/scripts/install-deps.sh" --list build | tr '\n' ' ')
python3 - "$root" "$installed" <<'PY'
import pathlib, re, sys

root = pathlib.Path(sys.argv[1])
installed = set(sys.argv[2].split())
# What each name is found in: {name: (package, set)}, from packages.txt.
provides = {}
for line in (root / "scripts/packages.txt").read_text().splitlines():
    fields = line.split("#", 1)[0].split()
    if len(fields) >= 2:
        for name in fields[2:]:
            provides[name] = (fields[0], fields[1])

call = re.compile(r"\b(find_package|pkg_check_modules|pkg_search_module|find_library|find_path)"
                  r"\s*\(([^)]*)\)", re.IGNORECASE)
keywords = {"REQUIRED", "QUIET", "OPTIONAL", "IMPORTED_TARGET", "GLOBAL", "NO_CMAKE_PATH",
            "NO_CMAKE_ENVIRONMENT_PATH", "NO_DEFAULT_PATH", "NO_CMAKE_SYSTEM_PATH", "CONFIG",
            "MODULE", "NO_MODULE", "EXACT", "NAMES", "NAMES_PER_DIR"}
stop_at = {"COMPONENTS", "OPTIONAL_COMPONENTS", "HINTS", "PATHS", "PATH_SUFFIXES", "DOC",
           "REGISTRY_VIEW", "VALIDATOR"}
def names(command, args):
    words = args.split()
    if command in ("find_package",):
        return words[:1]
    words = words[1:]  # the result variable or the prefix
    found = []
    for w in words:
        if w in stop_at:
            break
        if w not in keywords:
            found.append(re.split(r"[<>=]", w)[0])  # pkg-config modules may carry versions
    return found

failures = []
files = [p for p in root.rglob("*") if p.is_file() and (p.name == "CMakeLists.txt" or p.suffix == ".cmake")
         and not any(part.startswith("build") or part.startswith(".") for part in p.relative_to(root).parts[:-1])]
calls = 0
for path in sorted(files):
    text = re.sub(r"#[^\n]*", "", path.read_text())
    for m in call.finditer(text):
        command, args = m.group(1).lower(), m.group(2)
        where = f"{path.relative_to(root)}:{text.count(chr(10), 0, m.start()) + 1}"
        optional = bool({"QUIET", "OPTIONAL"} & set(args.split()))
        for name in names(command, args):
            calls += 1
            if name not in provides:
                failures.append(f"{where}: {command}({name}): no line of scripts/packages.txt names {name}")
                continue
            package, set_ = provides[name]
            if package == "-" or package in installed:
                continue
            if set_ == "test" and optional:
                continue
            failures.append(f"{where}: {command}({name}): scripts/example.sh does not install {package}"
                            + (" (a test package, but the call is not QUIET)" if set_ == "test" else ""))
for f in failures:
    print("FAIL:", f)
if failures:
    sys.exit(1)
print(f"check-build-deps: {calls} names found by the CMake files, each installed by scripts/example.sh "
      f"or only for the tests")
PY
