#!/usr/bin/env bash
# The manual page doc/hl.1: groff formats it without a single warning, man -l shows it
# with its sections, and its title line names the version that hl --version prints.
# Usage: manual_test.sh <path to hl>. Exit 77: groff or man not installed.
set -u
hl=$1
page=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/../doc/hl.1
command -v groff >/dev/null && command -v man >/dev/null ||
  { echo "groff or man not found: skipped"; exit 77; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"

shown=$(MANWIDTH=80 man -P cat -l "$page" 2>"${TMPDIR:-/tmp}/hl-man-err.$$") || fail "man -l failed"
errors=$(cat "${TMPDIR:-/tmp}/hl-man-err.$$")
rm -f "${TMPDIR:-/tmp}/hl-man-err.$$"
[ -z "$errors" ] || fail "man -l reports: $errors"
for section in NAME SYNOPSIS DESCRIPTION "THE RUN" "SCREENS AND KEYS" "PIPE MODE" \
    "HOW WORDS AND TITLES ARE MATCHED" FILES "EXIT STATUS" SIGNALS LIMITS; do
  grep -qx "$section" <<<"$shown" || fail "man -l shows no section $section"
done

version=$("$hl" --version)
grep -q "^\.TH HL 1 [0-9]* \"$version\"" "$page" ||
  fail "the title line does not name '$version': $(grep '^\.TH' "$page")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "manual page checks passed"
