#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format 14 makes of it with the
# project's .clang-format, and names each such file with the first lines that differ.
#
#   scripts/check_format.sh
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "check_format: clang-format is not installed (scripts/setup.sh)" >&2; exit 1; }
"$format" --version | grep -q "version 14\." ||
  { echo "check_format: needs clang-format 14, found: $("$format" --version)" >&2; exit 1; }

mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h')
[ "${#files[@]}" -gt 0 ] || { echo "check_format: no C++ files tracked" >&2; exit 1; }
if ! "$format" --style=file --dry-run --Werror "${files[@]}"; then
  echo "check_format: the files above differ from .clang-format; fix with:" >&2
  echo "  $format --style=file -i \$(git ls-files '*.cpp' '*.hpp' '*.h')" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files match .clang-format"
