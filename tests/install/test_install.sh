#!/usr/bin/env bash
# `cmake --install` as the build was configured. The folder layout gives a self-contained folder:
# the game, its categories and sounds, and a desktop entry with an icon that point into that
# folder. The system layout installs as a Debian package does: the game in games/, what it ships
# in share/games/quellmar/, the desktop entry by command and icon name, the AppStream metadata and
# the manual pages.
# shellcheck disable=SC2016,SC2034  # the checks are strings that expect evaluates
set -euo pipefail
build=${1:?usage: test_install.sh <build-dir>}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quellmar-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
layout=$(sed -n 's/^QUELLMAR_LAYOUT:[A-Z]*=//p' "$build/CMakeCache.txt")

fail=0
expect() { if ! eval "$1"; then echo "FAILED: $2"; fail=1; else echo "ok: $2"; fi; }
entry=$prefix/share/applications/quellmar.desktop
if [[ $layout == system ]]; then
  game=$prefix/games/quellmar
  shipped=$prefix/share/games/quellmar
  icon=quellmar
else
  game=$prefix/quellmar
  shipped=$prefix
  icon=$prefix/share/icons/hicolor/256x256/apps/quellmar.png
fi
echo "layout: ${layout:-folder}"
expect '[ -x "$game" ]' "the executable"
expect '[ -f "$shipped/Kat/kat.ini" ] && ls "$shipped"/Kat/*.kat >/dev/null' "the categories"
expect '[ -f "$shipped/Data/win.wav" ] && [ -f "$shipped/Data/kill.wav" ] && [ -f "$shipped/Data/SoundMid.mid" ]' "the sounds"
for size in 48 128 256; do
  expect "[ -f \"$prefix/share/icons/hicolor/${size}x${size}/apps/quellmar.png\" ]" "the ${size}px icon"
done
expect 'grep -qx "Exec=\"$game\"" "$entry"' "the entry starts the installed game"
expect 'grep -qx "Icon=$icon" "$entry"' "the entry's icon"
expect 'grep -qx "Name=Quellmar 2.0" "$entry" && grep -q "^Categories=Game;" "$entry"' "name and category"
if [[ $layout == system ]]; then
  expect '[ ! -e "$prefix/Kat" ] && [ ! -e "$prefix/games/Kat" ]' "no categories beside the game"
  expect '[ -f "$prefix/share/icons/hicolor/scalable/apps/quellmar.svg" ]' "the scalable icon"
  expect '[ -f "$prefix/share/man/man6/quellmar.6" ] && [ -f "$prefix/share/man/pl/man6/quellmar.6" ]' \
    "the manual pages in English and Polish"
  metainfo=$prefix/share/metainfo/pl.brenvale.quellmar.metainfo.xml
  expect '[ -f "$metainfo" ]' "the AppStream metadata"
  if command -v appstreamcli >/dev/null; then
    expect 'appstreamcli validate --no-net "$metainfo" >/dev/null' "the AppStream metadata is valid"
  fi
fi
# An installation its players cannot write to, tried as an ordinary user: the first start copies
# the categories into the player's own folder and leaves the installation as it was.
if [[ $layout != system && $(id -u) == 0 ]] && id nobody >/dev/null 2>&1; then
  player=$(mktemp -d "${TMPDIR:-/tmp}/quellmar-player.XXXXXX")
  trap 'rm -rf "$prefix" "$player"' EXIT
  chmod -R a+rX,go-w "$prefix"
  chown nobody "$player"
  snapshot() { (cd "$prefix" && find . | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
  installed=$(snapshot)
  runuser -u nobody -- env -i HOME="$player" XDG_DATA_HOME="$player/data" XDG_CONFIG_HOME="$player/config" \
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy timeout 30 "$game" >"$player/game.log" 2>&1 &
  started=$!
  copy=$player/data/Brenvale/Quellmar/Kat
  for _ in $(seq 100); do [[ -f $player/config/Brenvale/Quellmar.reg ]] && break; sleep 0.1; done
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  expect 'diff -r "$prefix/Kat" "$copy"' "a player's first start copies the categories"
  expect '[[ $(snapshot) == "$installed" ]]' "the installation stays as it was"
  expect 'grep -aq "^\"SoundDir\"=\"$prefix/Data/SoundMid.mid\"" "$player/config/Brenvale/Quellmar.reg"' \
    "the default music is the installation's"
fi
if command -v desktop-file-validate >/dev/null; then
  expect 'desktop-file-validate "$entry"' "the entry is valid"
fi
exit $fail
