#!/usr/bin/env bash
# Checks that every C++ file of the tree is as clang-format lays it out with the
# project's .clang-format; with --fix, lays them out. Versions of clang-format lay a few
# constructs out differently: the tree is kept in the layout of Debian 12's (14).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if clang-format --dry-run --Werror "${files[@]}" 2>/tmp/check-format.$$; then
  rm -f /tmp/check-format.$$
  echo "check-format: ${#files[@]} files as clang-format lays them out"
  exit 0
fi
grep -E '^[^ ].*: error:' /tmp/check-format.$$ | cut -d: -f1 | sort | uniq -c >&2
rm -f /tmp/check-format.$$
echo "check-format: the files above differ from clang-format's layout; run scripts/check-format.sh --fix" >&2
exit 1
