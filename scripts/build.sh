#!/usr/bin/env bash
# Configures and builds the whole project in Release into build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVEL_BUILD_DIR:-$root/build}"
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
# QUORVEL_WERROR=ON (as CI sets it) makes every compiler warning an error.
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DQUORVEL_WERROR="${QUORVEL_WERROR:-OFF}"
cmake --build "$build" --parallel "$(nproc)"
