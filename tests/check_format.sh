#!/usr/bin/env bash
# Fails on any C++ file of the tree that the checked-in .clang-format would change, naming each with the
# first lines that differ. Build folders are left out (there is no third-party C++ in the tree).
#   tests/check_format.sh [REPOSITORY]      fix a file with: clang-format -i FILE
set -euo pipefail
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed (deps.txt lists it)" >&2; exit 1; }
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(
  find . -type d \( -name .git -o -name 'build*' -o -name node_modules \) -prune -o \
       -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) -print0 | sort -z)
((${#files[@]})) || { echo "no C++ files under $root" >&2; exit 1; }
clang-format --style=file --dry-run -Werror "${files[@]}"
echo "${#files[@]} C++ files match .clang-format"
