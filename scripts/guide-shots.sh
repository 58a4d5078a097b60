#!/usr/bin/env bash
# Takes the pictures of the user guide (docs/images/*.png) under a virtual X
# server. Needs a built program (build/quorvel_calculator) and the tools in
# /work/shared/tools (xvfb, xdotool, the accessibility bus, imagemagick).
# The build does not run this: the pictures are kept in the repository.
#   scripts/guide-shots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tools=${QUORVEL_TOOLS:-/work/shared/tools}
# A copy of the program in a folder of its own starts with the default
# settings and leaves the build's setup.xml alone.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/quorvel_calculator" "$work/"
# Its recovery copies too: a copy left by another run would ask to be
# recovered before the first picture.
export XDG_DATA_HOME="$work/data"
mkdir -p "$root/docs/images"
"$tools/a11y_session.sh" "$work/quorvel_calculator" "$root/scripts/guide_shots.py" \
    "$root/docs/images"
