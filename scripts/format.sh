#!/usr/bin/env bash
# Formats the C++ sources with clang-format and the repository's .clang-format.
#   scripts/format.sh          rewrite every file that is not formatted
#   scripts/format.sh --check  list the files that are not formatted; exit 1 when there are any
#   scripts/format.sh FILE...  rewrite only these files
# Tables laid out by hand sit between "// clang-format off" and "// clang-format on"; generated
# files (tests/app/text_utility_cases.h) are left as their generator writes them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (apt-get install clang-format)" >&2; exit 2; }
check=false
if [ "${1:-}" = "--check" ]; then check=true; shift; fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
                                       'fuzz/*.cpp' 'fuzz/*.h' ':!tests/app/text_utility_cases.h')
fi
if $check; then
  # Many files to a process and a process to a core: the whole tree in seconds, not minutes.
  report=$(printf '%s\0' "${files[@]}" |
           xargs -0 -n 50 -P "$(nproc)" clang-format --style=file --dry-run --Werror 2>&1) && exit 0
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u
  exit 1
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --style=file -i
