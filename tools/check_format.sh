#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format 14 makes of it with the
# checked-in .clang-format. `tools/check_format.sh --fix` reformats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || true)
if [[ -z $formatter ]]; then
    echo "clang-format-14 is missing (Debian package clang-format-14)" >&2
    exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
    "$formatter" -i "${files[@]}"
    exit 0
fi
if ! "$formatter" --dry-run --Werror "${files[@]}" 2>/tmp/velmora-format.$$; then
    grep -E '^[^ ].*: (error|warning)' /tmp/velmora-format.$$ | cut -d: -f1 | sort -u | sed 's/^/needs formatting: /' >&2
    rm -f /tmp/velmora-format.$$
    echo "run tools/check_format.sh --fix" >&2
    exit 1
fi
rm -f /tmp/velmora-format.$$
echo "formatting: ${#files[@]} files as .clang-format says"
