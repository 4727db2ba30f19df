#!/usr/bin/env bash
# Checks that every C++ source keeps the committed format (.clang-format). Usage:
# scripts/check-format.sh [ROOT]. Prints the files that clang-format would change and exits 1
# if there is one; `clang-format-14 -i FILE` fixes a file.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"
format="$(command -v clang-format-14 || command -v clang-format)"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find app bench fuzz src tests tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
mapfile -t faults < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 50 "$format" --dry-run --Werror 2>&1 | sed -n 's/^\([^ :]*\.\(cpp\|h\)\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ "${#faults[@]}" -gt 0 ]; then
  printf '%s\n' "${faults[@]}"
  echo "check-format: ${#faults[@]} file(s) differ from the committed format (clang-format -i FILE)"
  exit 1
fi
echo "check-format: ${#files[@]} files keep the committed format"
