#!/usr/bin/env bash
# Undo and redo of each command kind and a recovery after kill -9, as a
# person meets them, under a virtual X server. Needs a built program
# (build/quorvel_calculator) and the tools in /work/shared/tools (xvfb,
# xdotool, the accessibility bus). Not part of the test command: it drives
# the real pointer and waits for the recovery interval.
#   scripts/gui-check-undo.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tools=${QUORVEL_TOOLS:-/work/shared/tools}
# A copy of the program in a folder of its own, with a short recovery
# interval and a data folder of its own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/quorvel_calculator" "$work/"
cat >"$work/setup.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<setup><App><RecoveryInterval>10</RecoveryInterval></App></setup>
XML
export XDG_DATA_HOME="$work/data" RECOVERY_INTERVAL=10
"$tools/a11y_session.sh" "$work/quorvel_calculator" "$root/scripts/gui_check_undo.py"
