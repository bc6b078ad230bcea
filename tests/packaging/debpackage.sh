#!/usr/bin/env bash
# Makes the Debian package of a build with cpack, validates its desktop entry and AppStream
# metainfo (pedantic, named after one id) and its licence statements, installs it with apt-get,
# starts the installed program on a private X server with a fresh home folder, checks that its
# window appears and that its data went into the user's data folder, readable by the user only,
# then removes the package and checks that its files are gone. Cleans up after itself, also
# when it fails.
#
# Usage: debpackage.sh BUILD_FOLDER
# Exits 77 (skipped) when not run as root, when a tool is missing, or when a zorbatin package or
# its folders are there already (they are not this test's to remove).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

build=$(cd "$1" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
for tool in cpack dpkg-deb apt-get desktop-file-validate appstreamcli Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if dpkg-query -W -f='${Status}' zorbatin 2>/dev/null | grep -q 'install ok installed' ||
    [ -e /usr/lib/zorbatin ] || [ -e /usr/share/zorbatin ]; then
    echo "SKIP: a zorbatin package or its folders are there already"
    exit 77
fi

work=$(mktemp -d)
installed=
xvfb_pid=
program_pid=
cleanup() {
    set +e # every step, whatever the one before did
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if [ -n "$installed" ]; then
        dpkg -r zorbatin >/dev/null 2>&1
        # What a failed run wrote beside the program; the folders were not there before.
        rm -rf /usr/lib/zorbatin /usr/share/zorbatin
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}

# ---- The package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/pkg/zorbatin_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no zorbatin_*.deb: $(ls "$work/pkg")"
deb=${debs[0]}
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 ||
    fail "Depends lacks the Qt libraries: $(dpkg-deb -f "$deb" Depends)"
# libcups is loaded when the first print job is checked, so the program does not link it and
# only the package names it.
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )libcups2( |,|$)' ||
    fail "Depends lacks libcups2: $(dpkg-deb -f "$deb" Depends)"
! objdump -p "$build/Zorbatin/zorbatin" | grep -q 'NEEDED.*libcups' ||
    fail "the program links libcups, which it loads only to check a print job"

# ---- The desktop entry and the metainfo as the package carries them: no error, no warning.
dpkg-deb -x "$deb" "$work/content"
desktop=("$work"/content/usr/share/applications/*.desktop)
metainfo=("$work"/content/usr/share/metainfo/*.metainfo.xml)
[ -f "${desktop[0]}" ] && [ -f "${metainfo[0]}" ] || fail "no desktop entry or metainfo"
out=$(desktop-file-validate "${desktop[0]}" 2>&1) && [ -z "$out" ] ||
    fail "desktop-file-validate: $out"
# Pedantic: not even a note (an id that is not reverse-DNS or has capitals gives one).
appstreamcli validate --no-net --pedantic --explain "${metainfo[0]}" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
! grep -Eq '^[EWIP]: ' "$work/appstream.log" || fail "appstreamcli notes: $(cat "$work/appstream.log")"

# One id names the metainfo, the desktop entry it launches and the icon the entry shows.
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "${metainfo[0]}")
[ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] || fail "metainfo not named after its id $id"
[ "$(basename "${desktop[0]}")" = "$id.desktop" ] || fail "desktop entry not named after the id $id"
grep -qx "  <launchable type=\"desktop-id\">$id.desktop</launchable>" "${metainfo[0]}" ||
    fail "the metainfo does not launch $id.desktop"
grep -qx "Icon=$id" "${desktop[0]}" || fail "the desktop entry's icon is not $id"
for icon in 48x48/apps/$id.png scalable/apps/$id.svg; do
    [ -f "$work/content/usr/share/icons/hicolor/$icon" ] || fail "no icon $icon"
done

# ---- The licence: GPL-3.0-or-later in the metainfo and in Debian's machine-readable copyright.
grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "${metainfo[0]}" ||
    fail "the metainfo's project_license is not GPL-3.0-or-later"
copyright="$work/content/usr/share/doc/zorbatin/copyright"
[ -f "$copyright" ] || fail "no /usr/share/doc/zorbatin/copyright"
for line in 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    'Upstream-Name: Zorbatin' 'Files: *' 'License: GPL-3+' \
    ' License version 3 can be found in "/usr/share/common-licenses/GPL-3".'; do
    grep -qxF "$line" "$copyright" || fail "the copyright file lacks the line '$line'"
done
[ "$(head -n1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
    fail "the copyright file does not start with its Format line"
# Every License: names a licence whose text is given in a stand-alone paragraph.
while read -r name; do
    [ "$(grep -c "^License: $name\$" "$copyright")" -ge 2 ] &&
        grep -A1 "^License: $name\$" "$copyright" | grep -q '^ ' ||
        fail "the licence $name has no text paragraph in the copyright file"
done < <(sed -n 's/^License: //p' "$copyright" | sort -u)

# ---- Installed.
(cd "$work/pkg" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends -o DPkg::Lock::Timeout=120 ./zorbatin*.deb) >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
installed=1
files=$(dpkg -L zorbatin)
[ -x /usr/bin/zorbatin ] || fail "no /usr/bin/zorbatin"

# ---- Started on a private X server, as a user with a fresh home folder.
zorbatin_start_xvfb "$work"
data="$work/home/data/Zorbatin"
mkdir -p "$work/home"
(cd "$work/home" && umask 022 && exec env QT_QPA_PLATFORM=xcb \
    HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
    zorbatin) >"$work/program.log" 2>&1 &
program_pid=$!

window=
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended at start-up"
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name '^Zorbatin 4\.1 $' \
        2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the main window did not appear"

# The tables are made at the main window's first activation.
for _ in $(seq 50); do
    [ -f "$data/DB/FELEK.DB" ] && break
    sleep 0.1
done
for f in DB/MEGBIZAS.DB DB/FELEK.DB zorbatin.lock; do
    [ -f "$data/$f" ] || fail "no $f in the user's data folder: $(ls -R "$data" 2>&1)"
done
[ -d "$data/DB_MENTES" ] || fail "no DB_MENTES in the user's data folder"
for list in BANKOK.LST ORSZKODOK.LST JOGCIMEK.LST; do
    cmp -s "$data/$list" "/usr/share/zorbatin/lists/$list" ||
        fail "$list is not the shipped list in the user's data folder"
done
[ ! -e /usr/lib/zorbatin/DB ] || fail "the installed program wrote beside itself"
# The user's data is the user's only, though the mask of the session lets others read.
open=$(find "$data" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) -printf '%m %p\n')
[ -z "$open" ] || fail "the user's data is open to others: $open"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=

# The companion's drawing commands run in its module, which the package installs beside it.
[ -x /usr/bin/zorbatin-cli ] || fail "no /usr/bin/zorbatin-cli"
(cd "$work" && zorbatin-cli report "$data/DB/MEGBIZAS.DB" --pdf "$work/report.pdf") \
    >"$work/report.log" 2>&1 || fail "zorbatin-cli report failed: $(cat "$work/report.log")"
[ "$(head -c 5 "$work/report.pdf")" = "%PDF-" ] || fail "zorbatin-cli report wrote no PDF"
# The chart's module is installed beside the program too: its axis title is on the page.
pdftotext "$work/report.pdf" - | grep -q 'ezer Ft' ||
    fail "the installed statement has no chart: $(pdftotext "$work/report.pdf" - | tail -n 5)"

# ---- Removed: every file of the package is gone.
dpkg -r zorbatin >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
while read -r f; do
    [ -f "$f" ] || [ -L "$f" ] || continue
    fail "$f is still there after dpkg -r"
done <<<"$files"
[ ! -e /usr/lib/zorbatin ] && [ ! -e /usr/share/zorbatin ] || fail "a program folder is left"
installed=
echo "OK: $(basename "$deb") installed, started and removed"
