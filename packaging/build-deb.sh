#!/usr/bin/env bash
# Builds the Debian package from a copy of the source tree, so the tree itself stays clean, then
# checks it: lintian (no errors), the AppStream metadata and the desktop entry it installs.
# The .deb, .buildinfo and .changes end up in OUT. Usage: build-deb.sh OUT
set -euo pipefail
out=$(realpath -m "${1:?usage: build-deb.sh OUT}")
cd "$(dirname "$0")/.."

version=$(dpkg-parsechangelog -S Version)
rm -rf "$out"
mkdir -p "$out/src/quellmar-$version"
# Tracked files and new ones not ignored: what a clone with the working tree's changes holds.
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$out/src/quellmar-$version"

# The test suite runs from the source tree (make test) before a package is built.
(cd "$out/src/quellmar-$version" &&
    DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS="nocheck parallel=${JOBS:-2}" dpkg-buildpackage -us -uc -b)
mv "$out"/src/*.deb "$out"/src/*.buildinfo "$out"/src/*.changes "$out"/
rm -rf "$out/src"

deb=$(ls "$out"/quellmar_*.deb)
echo "== lintian"
lintian --fail-on error --info "$out"/quellmar_*.changes
echo "== AppStream and desktop entry"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$unpacked"/usr/share/applications/quellmar.desktop
echo "Built $deb"
