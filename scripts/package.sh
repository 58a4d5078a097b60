#!/usr/bin/env bash
# Builds in Release and writes the Debian package
# dist/quorvel-calculator_<version>_<arch>.deb: the calculator, quorvel_cli,
# kestrup, update.xml, the user guide, the desktop entry, icons, file type,
# AppStream metadata, manual page and shell completion, installed under /usr.
# Its dependencies are the distribution's packages, found by dpkg-shlibdeps.
# Then: sudo apt-get install ./dist/quorvel-calculator_*.deb
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# The Release build of scripts/build.sh (the tests in it are not packaged).
bash "$root/scripts/build.sh" >/dev/null
build=${QUORVEL_BUILD_DIR:-$root/build}
rm -f "$root"/dist/quorvel-calculator_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$root"/dist/quorvel-calculator_*.deb
