#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the calculator.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${QUORVEL_BUILD_DIR:-$root/build}/quorvel_calculator" "$@"
