#!/usr/bin/env bash
# Shared set-up for ./play and ./test: install missing Debian packages, configure and build.
# Usage: setup.sh BUILD_DIR [cmake options...]
# GAME_EXTRA_DEPS names another list of packages that this build needs too (fuzz/deps.txt).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"; shift

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < <(cat "$root/deps.txt" ${GAME_EXTRA_DEPS:+"$GAME_EXTRA_DEPS"})
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja "$@" >&2
fi
cmake --build "$build" >&2
