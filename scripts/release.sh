#!/usr/bin/env bash
# Makes a version: raises the one version in CMakeLists.txt and turns the
# changelog's "Unreleased" section into that version, dated today. Then
# commit, build the package (scripts/package.sh) and publish the update
# (docs/releasing.md).
#   scripts/release.sh 0.5.3
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=${1:-}
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "usage: scripts/release.sh MAJOR.MINOR.PATCH" >&2
    exit 2
fi
current=$(sed -n 's/^project(QuorvelCalculator VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
if [ -z "$current" ]; then
    echo "release.sh: CMakeLists.txt names no version" >&2
    exit 1
fi
# The new version must come after the current one.
if [ "$(printf '%s\n%s\n' "$current" "$version" | sort -V | tail -1)" != "$version" ] ||
    [ "$current" = "$version" ]; then
    echo "release.sh: $version does not come after $current" >&2
    exit 1
fi
if ! grep -q '^## \[Unreleased\]' "$root/CHANGELOG.md"; then
    echo "release.sh: CHANGELOG.md has no Unreleased section" >&2
    exit 1
fi
sed -i "s/^project(QuorvelCalculator VERSION $current /project(QuorvelCalculator VERSION $version /" \
    "$root/CMakeLists.txt"
sed -i "s/^## \[Unreleased\]\$/## [Unreleased]\n\n## [$version] - $(date -u +%F)/" "$root/CHANGELOG.md"
echo "Version $version: CMakeLists.txt and CHANGELOG.md changed; commit them, then run scripts/package.sh."
