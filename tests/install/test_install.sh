#!/usr/bin/env bash
# `cmake --install` gives a self-contained folder: the game, its categories and sounds, and a
# desktop entry with an icon that point into that folder.
set -euo pipefail
build=${1:?usage: test_install.sh <build-dir>}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quellmar-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
expect() { if ! eval "$1"; then echo "FAILED: $2"; fail=1; else echo "ok: $2"; fi; }
entry=$prefix/share/applications/quellmar.desktop
expect '[ -x "$prefix/quellmar" ]' "the executable"
expect '[ -f "$prefix/Kat/kat.ini" ] && ls "$prefix"/Kat/*.kat >/dev/null' "the categories"
expect '[ -f "$prefix/Data/win.wav" ] && [ -f "$prefix/Data/kill.wav" ] && [ -f "$prefix/Data/SoundMid.mid" ]' "the sounds"
for size in 48 128 256; do
  expect "[ -f \"$prefix/share/icons/hicolor/${size}x${size}/apps/quellmar.png\" ]" "the ${size}px icon"
done
expect 'grep -qx "Exec=\"$prefix/quellmar\"" "$entry"' "the entry starts the installed game"
expect 'grep -qx "Icon=$prefix/share/icons/hicolor/256x256/apps/quellmar.png" "$entry"' "the entry's icon"
expect 'grep -qx "Name=Quellmar 2.0" "$entry" && grep -q "^Categories=Game;" "$entry"' "name and category"
if command -v desktop-file-validate >/dev/null; then
  expect 'desktop-file-validate "$entry"' "the entry is valid"
fi
exit $fail
