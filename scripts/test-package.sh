#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), unpacks it into a clean
# folder and checks it as a system would meet it: its desktop entry and
# AppStream metadata validate, its file type is defined, every file the
# programs look for sits where they look, and the unpacked programs run and
# tell the package's version.
#   scripts/test-package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/package.sh" >/dev/null
deb=$(ls "$root"/dist/quorvel-calculator_*.deb)
version=$(dpkg-deb -f "$deb" Version)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
fail() {
    echo "package: $*" >&2
    exit 1
}

desktop-file-validate "$unpacked/usr/share/applications/com.quorvel.Calculator.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/com.quorvel.Calculator.metainfo.xml" >/dev/null ||
    fail "the AppStream metadata does not validate"
grep -q 'type="application/x-quorvel-project"' "$unpacked/usr/share/mime/packages/com.quorvel.Calculator.xml" ||
    fail "the project file type is missing"
grep -q '^MimeType=application/x-quorvel-project;' "$unpacked/usr/share/applications/com.quorvel.Calculator.desktop" ||
    fail "the desktop entry does not open projects"

# The program folder as the calculator reads it, beside the program.
folder="$unpacked/usr/lib/quorvel-calculator"
for file in quorvel_calculator tools/kestrup update.xml help/user_guide.md help/user_guide.pdf \
    help/images/desktop.png; do
    [ -e "$folder/$file" ] || fail "$file is not in the program folder"
done
[ "$(readlink "$unpacked/usr/bin/quorvel_calculator")" = ../lib/quorvel-calculator/quorvel_calculator ] ||
    fail "/usr/bin/quorvel_calculator does not lead to the program folder"
for size in 16 22 24 32 48 64 128 256; do
    [ -s "$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/com.quorvel.Calculator.png" ] ||
        fail "no ${size}x${size} icon"
done
zcat "$unpacked/usr/share/man/man1/quorvel_cli.1.gz" | grep -q '^\.TH QUORVEL_CLI 1' || fail "no manual page"
[ -s "$unpacked/usr/share/bash-completion/completions/quorvel_cli" ] || fail "no shell completion"

# The unpacked programs run, with the system's libraries, and agree on the version.
export QT_QPA_PLATFORM=offscreen
[ "$("$unpacked/usr/bin/quorvel_cli" --version)" = "quorvel_cli $version" ] ||
    fail "quorvel_cli does not say version $version"
[ "$("$unpacked/usr/bin/quorvel_calculator" --version)" = "Quorvel Calculator $version" ] ||
    fail "the calculator does not say version $version"
[ "$(printf '2\t1\n1\t1\n' | "$unpacked/usr/bin/quorvel_cli" --mode fraction inv -)" = "$(printf '1\t-1/1\n-1/1\t2')" ] ||
    fail "quorvel_cli does not compute"
# A version the changelog names is among the AppStream releases.
if grep -q "^## \[$version\]" "$root/CHANGELOG.md"; then
    grep -q "<release version=\"$version\"" "$unpacked/usr/share/metainfo/com.quorvel.Calculator.metainfo.xml" ||
        fail "the AppStream releases do not name $version"
fi
echo "package: $(basename "$deb") checked"
