#!/usr/bin/env bash
# The Debian package as an administrator and a player meet it. As root: installs the package
# with apt-get, lets a throw-away ordinary user play (player_session.sh, under Xvfb), checks that
# the shipped files stayed byte for byte unchanged, installs the same package again as a later
# version with one more category beside a school's own category in /usr/local and an
# administrator's settings file, lets the player play again (her own category and word stay, the
# new ones reach her), removes the package and checks that the
# player's words and settings stay; at the end (also after a failure) the user and the package
# are gone again, so the machine is as it was.
# Usage (as root): bash tests/package/test_package_e2e.sh <quellmar_*.deb>
set -euo pipefail

deb=$(realpath "${1:?usage: test_package_e2e.sh <quellmar_*.deb>}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
shared=/usr/share/games/quellmar
export DEBIAN_FRONTEND=noninteractive

log() { printf '[package %s] %s\n' "$(date +%H:%M:%S)" "$*"; }
fail() {
    printf '[package] FAIL: %s\n' "$*" >&2
    exit 1
}

[[ $(id -u) == 0 ]] || fail "run as root: the test installs and removes the package"
[[ -f $deb ]] || fail "no package at $deb"
if dpkg-query -W -f='${Status}' quellmar 2>/dev/null | grep -q 'ok installed'; then
    fail "quellmar is installed already; this test would remove it"
fi

school=/usr/local/share/games/quellmar
admin=/etc/xdg/Brenvale
for d in "$school" "$admin"; do
    [[ ! -e $d ]] || fail "$d exists already; this test would remove it"
done
had_games=0
[[ ! -d /usr/local/share/games ]] || had_games=1

player=qm-player-$$
work=$(mktemp -d "${TMPDIR:-/tmp}/quellmar-package.XXXXXX")
made_user=0
cleanup() {
    local rc=$?
    set +e
    if [[ $made_user == 1 ]]; then
        # A process of the player's that is still ending keeps userdel from removing the user.
        pkill -KILL -u "$player" 2>/dev/null
        local i
        for ((i = 0; i < 30; i++)); do
            pgrep -u "$player" >/dev/null 2>&1 || break
            sleep 0.1
        done
        userdel -r "$player" >/dev/null 2>&1 || log "could not remove the user $player"
    fi
    if dpkg-query -W quellmar >/dev/null 2>&1; then
        dpkg --purge quellmar >/dev/null
    fi
    rm -rf "$school" "$admin"
    if [[ $had_games == 0 ]]; then
        rmdir /usr/local/share/games 2>/dev/null
    fi
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Every file of the shipped folder with its checksum, and every name in it.
manifest() {
    (cd "$shared" && find . -print0 | sort -z | xargs -0 stat -c '%n %F %a' && find . -type f -print0 | sort -z |
        xargs -0 sha256sum)
}

log "install $deb"
apt-get install -y -q "$deb" >"$work/apt.log" 2>&1 || fail "apt-get install: $(tail -n 20 "$work/apt.log")"
for f in /usr/games/quellmar "$shared/Kat/kat.ini" "$shared/Data/win.wav" "$shared/Data/kill.wav" \
    "$shared/Data/SoundMid.mid" /usr/share/applications/quellmar.desktop \
    /usr/share/metainfo/pl.brenvale.quellmar.metainfo.xml /usr/share/icons/hicolor/256x256/apps/quellmar.png \
    /usr/share/man/man6/quellmar.6.gz /usr/share/man/pl/man6/quellmar.6.gz; do
    [[ -e $f ]] || fail "the package installs $f"
done
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/quellmar --version) == "Quellmar 2.0" ]] ||
    fail "quellmar --version says Quellmar 2.0"
env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/quellmar --help | grep -q '^Użycie: quellmar' || fail "quellmar --help"
desktop-file-validate /usr/share/applications/quellmar.desktop || fail "the desktop entry is valid"
appstreamcli validate --no-net /usr/share/metainfo/pl.brenvale.quellmar.metainfo.xml >/dev/null ||
    fail "the AppStream metadata is valid"
log "ok: installed, and the installed files are in place"
manifest >"$work/before"

log "a new ordinary user plays"
useradd -m -s /bin/bash "$player"
made_user=1
home=$(getent passwd "$player" | cut -d: -f6)
# The scripts where the player can read them: a checkout may lie in a folder only root enters.
mkdir "$work/e2e" "$work/package"
cp "$here/../e2e/lib.sh" "$work/e2e/"
cp "$here/player_session.sh" "$work/package/"
chmod -R a+rX "$work"
runuser -u "$player" -- env -i HOME="$home" USER="$player" LOGNAME="$player" SHELL=/bin/bash \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 TMPDIR=/tmp E2E_NAME=package_player \
    bash "$work/package/player_session.sh" /usr/games/quellmar || fail "the player's session"

manifest >"$work/after"
diff "$work/before" "$work/after" >"$work/diff" || fail "$shared changed while playing: $(cat "$work/diff")"
log "ok: $shared is byte for byte as installed"

play_as_player() {
    runuser -u "$player" -- env -i HOME="$home" USER="$player" LOGNAME="$player" SHELL=/bin/bash \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 TMPDIR=/tmp E2E_NAME="$1" PLAYER_PHASE="$2" \
        bash "$work/package/player_session.sh" /usr/games/quellmar
}

# The same package once more as a later version with one more shipped category.
log "an upgrade with one more category, the school's own category and its settings"
dpkg-deb -R "$deb" "$work/repack"
printf 'GWIAZDA\r\nKOMETA\r\n' >"$work/repack$shared/Kat/kosmos.kat"
printf 'kosmos.kat=Kosmos\r\n' >>"$work/repack$shared/Kat/kat.ini"
sed -i 's/^Version: \(.*\)$/Version: \1+1/' "$work/repack/DEBIAN/control"
(cd "$work/repack" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb -b --root-owner-group "$work/repack" "$work/upgrade.deb" >/dev/null || fail "dpkg-deb builds the upgrade"
mkdir -p "$school/Kat" "$admin"
printf 'LEKCJA\r\n' >"$school/Kat/lekcja.kat"
printf '[KATEGORIE]\r\nlekcja.kat=Lekcja\r\n' >"$school/Kat/kat.ini"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"Del_Word"=dword:00000000\r\n%s\r\n%s\r\n%s\r\n\r\n' \
    '"Locked:Del_Word"=dword:00000001' '"Category"="lekcja.kat"' '"Locked:Category"=dword:00000001' \
    >"$admin/Quellmar.reg"
apt-get install -y -q "$work/upgrade.deb" >"$work/apt.log" 2>&1 || fail "apt-get install the upgrade: $(tail -n 20 "$work/apt.log")"
[[ -f $shared/Kat/kosmos.kat ]] || fail "the upgrade ships kosmos.kat"
play_as_player package_next next || fail "the pupil's session after the upgrade"
log "ok: the upgrade's and the school's categories reached the pupil; her own stayed"

words=$home/.local/share/Brenvale/Quellmar/Kat/pakiet.kat
settings=$home/.config/Brenvale/Quellmar.reg
sha256sum "$words" "$settings" >"$work/players"

log "remove the package"
apt-get remove -y -q quellmar >"$work/apt.log" 2>&1 || fail "apt-get remove: $(tail -n 20 "$work/apt.log")"
[[ ! -e /usr/games/quellmar ]] || fail "the game is gone after apt-get remove"
sha256sum -c --quiet "$work/players" || fail "the player's words and settings stay after apt-get remove"
log "ok: removed; the player's words and settings stay"

# Whatever the removal left of the package's own (nothing but its record, if that) goes too.
dpkg --purge quellmar >"$work/apt.log" 2>&1 || fail "dpkg --purge: $(cat "$work/apt.log")"
! dpkg-query -W quellmar >/dev/null 2>&1 || fail "dpkg knows nothing of quellmar after the purge"
[[ ! -e $shared ]] || fail "$shared is gone after the purge"
sha256sum -c --quiet "$work/players" || fail "the player's words and settings stay after apt-get purge"
log "ok: purged; the player's words and settings stay"
log "PASS"
