#!/usr/bin/env bash
# Runs the program on a private X server and checks its windows as the X server shows them:
# every title exactly as the program sets it, with nothing appended by the platform; the main
# window and the fixed dialogs centred on the screen; modal dialogs marked modal; and a help
# window opened from the modal new-order dialog that can be used and leaves that dialog's
# buttons in sight; the browse window over a few stored orders, walked with Tab and Shift+Tab;
# the system information and the about box.
#
# Usage: xwindows.sh PROGRAM_FOLDER ZORBATIN_CLI   (the built program folder, copied to a
# temporary one, and the command-line companion that stores the order)
# Exits 77 (skipped) when Xvfb, xdotool or xprop is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

program_folder=$1
cli=$2
for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}

# ---- A private X server on a free display.
zorbatin_start_xvfb "$work"
screen_w=1280
screen_h=1024

# ---- A fresh program folder: no tables, windowed, no mandatory fields, no printer chosen.
cp -r "$program_folder/." "$work/Zorbatin"
rm -rf "$work/Zorbatin/zorbatin.INI" "$work/Zorbatin/zorbatin.lock" "$work/Zorbatin/DB" \
    "$work/Zorbatin/DB_MENTES"
printf '[Main]\r\nShowFullScreen=0\r\nKotelezoTest=0\r\n' >"$work/Zorbatin/zorbatin.INI"
# Stored orders, so that the browse window opens; two of today, which it lists at first.
mkdir "$work/Zorbatin/DB"
"$cli" create orders "$work/Zorbatin/DB/MEGBIZAS.DB"
store_order() { # date beneficiary amount
    printf '{"MegbizKelt": "%s", "Jogos_nev": "%s", "OSSZEG": "%s", "NyomtPld": 1}' "$@" |
        "$cli" add-order "$work/Zorbatin/DB/MEGBIZAS.DB" >/dev/null
}
store_order 2010.05.15 "Nagy Bt." 5490
store_order "$(date +%Y.%m.%d)" "Ábel Anna" 1200
store_order "$(date +%Y.%m.%d)" "Zala Zrt." 300

# In a sanitizer build the exit status also reports leaks; those of the desktop's own system
# libraries (D-Bus, fontconfig) are not the program's.
printf 'leak:libdbus-1.so\nleak:libfontconfig.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
QT_QPA_PLATFORM=xcb "$work/Zorbatin/zorbatin" >"$work/program.log" 2>&1 &
program_pid=$!

# ---- Helpers.
regex_of() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"; }

# Prints the id of the visible window of the program titled exactly $1, waiting up to 10 s.
window() {
    local id
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        for id in $(xdotool search --all --onlyvisible --pid "$program_pid" \
            --name "$(regex_of "$1")" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$id")" = "$1" ]; then
                echo "$id"
                return
            fi
        done
        sleep 0.1
    done
    titles >&2
    fail "no window titled exactly \"$1\""
}

gone() {
    for _ in $(seq 100); do
        xdotool search --all --onlyvisible --pid "$program_pid" --name "$(regex_of "$1")" \
            >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "\"$1\" is still open"
}

titles() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        echo "window: [$(xdotool getwindowname "$id")]"
    done
}

# No visible window carries anything after its own title.
plain_titles() {
    if titles | grep -q ' — '; then
        titles >&2
        fail "a title carries the platform's suffix"
    fi
}

geometry() { # id -> X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

centred() { # id title
    read -r x y w h <<<"$(geometry "$1")"
    local cx=$(((screen_w - w) / 2)) cy=$(((screen_h - h) / 2))
    if [ $((x - cx)) -lt -1 ] || [ $((x - cx)) -gt 1 ] || [ $((y - cy)) -lt -1 ] ||
        [ $((y - cy)) -gt 1 ]; then
        fail "\"$2\" is at $x,$y ($w x $h), not centred at $cx,$cy"
    fi
}

fixed() { # id title
    local hints min max
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "\"$2\" can be resized: $hints"
}

modal() { # id title
    xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "\"$2\" is not modal"
}

focused() { # id title
    local f
    for _ in $(seq 50); do
        f=$(xdotool getwindowfocus)
        [ "$f" = "$1" ] && return
        sleep 0.1
    done
    fail "\"$2\" does not have the keyboard focus (window $f has)"
}

press() { # id keys...
    local id=$1
    shift
    xdotool windowfocus --sync "$id"
    xdotool key "$@"
}

click() { # x y
    xdotool mousemove --sync "$1" "$2" click 1
}

# ---- Start-up: the tip of the day over the main window, then the printer welcome.
tip=$(window "Zorbatin - Nap tippje")
main=$(window "Zorbatin 4.1 ")
plain_titles
centred "$main" "Zorbatin 4.1 "
focused "$tip" "Zorbatin - Nap tippje"
press "$tip" Return
welcome=$(window "Zorbatin")
plain_titles
press "$welcome" Return
gone "Zorbatin"
# The welcome's OK opens the printer setup; leaving it with Esc stores nothing.
options=$(window "Beállítások")
plain_titles
modal "$options" "Beállítások"
press "$options" Escape
gone "Beállítások"

# ---- A new order; its help, used while the dialog is open.
press "$main" F5
order=$(window "Új átutalási nyomtatvány kitöltése")
plain_titles
centred "$order" "Új átutalási nyomtatvány kitöltése"
fixed "$order" "Új átutalási nyomtatvány kitöltése"
modal "$order" "Új átutalási nyomtatvány kitöltése"

# "Súgó" is the last button of the bottom row, at the dialog's bottom right corner.
read -r ox oy ow oh <<<"$(geometry "$order")"
click $((ox + ow - 25)) $((oy + oh - 18))
help=$(window "Zorbatin - Súgó")
plain_titles
read -r hx hy hw hh <<<"$(geometry "$help")"
# The bottom row of the dialog (its buttons) stays uncovered, and all of the help is on the screen.
if [ $((hy + hh)) -gt $((oy + oh - 30)) ] && [ "$hy" -lt $((oy + oh)) ] &&
    [ "$hx" -lt $((ox + ow)) ] && [ $((hx + hw)) -gt "$ox" ]; then
    fail "the help window ($hx,$hy $hw x $hh) covers the buttons of the new-order dialog"
fi
[ "$hx" -ge 0 ] && [ "$hy" -ge 0 ] && [ $((hx + hw)) -le $screen_w ] &&
    [ $((hy + hh)) -le $screen_h ] || fail "the help window ($hx,$hy $hw x $hh) is off the screen"
# A window blocked by the modal dialog ignores the mouse: its "Bezár" must close it.
click $((hx + hw - 25)) $((hy + hh - 18))
gone "Zorbatin - Súgó"

# ---- OK (two fields back from "Súgó"), then "Mégsem" and "Nem".
press "$order" shift+Tab shift+Tab space
print=$(window "Zorbatin - Nyomtatás")
plain_titles
centred "$print" "Zorbatin - Nyomtatás"
fixed "$print" "Zorbatin - Nyomtatás"
modal "$print" "Zorbatin - Nyomtatás"
focused "$print" "Zorbatin - Nyomtatás"
press "$print" Escape
store=$(window "Zorbatin - Megbízás tárolása")
plain_titles
centred "$store" "Zorbatin - Megbízás tárolása"
fixed "$store" "Zorbatin - Megbízás tárolása"
modal "$store" "Zorbatin - Megbízás tárolása"
press "$store" Escape
gone "Zorbatin - Megbízás tárolása"

# ---- The browse window, closed with Esc.
press "$main" F6
browse=$(window "Tallózás a tárolt adatok közt")
plain_titles
centred "$browse" "Tallózás a tárolt adatok közt"
fixed "$browse" "Tallózás a tárolt adatok közt"
modal "$browse" "Tallózás a tárolt adatok közt"
read -r _ _ bw bh <<<"$(geometry "$browse")"
[ "$bw" -eq 714 ] && [ "$bh" -eq 506 ] || fail "the browse window is $bw x $bh, not 714 x 506"
press "$browse" Escape
gone "Tallózás a tárolt adatok közt"

# ---- Tab leaves the browse list. The window opens with the focus in the list (once its
# activation has run). Shift+Tab goes back over the page tabs, the quick search, the collector
# box and the filter box, then round to "Súgó" and "Bezár", which closes the window.
press "$main" F6
browse=$(window "Tallózás a tárolt adatok közt")
sleep 0.5
press "$browse" shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
gone "Tallózás a tárolt adatok közt"
# Tab goes forward over the four navigator buttons and "Törlés" to "Részletes keresés"; from
# there, past "Újranyomtat", "Kimutatás" and "Nyomtatási kép...", to "Bezár".
press "$main" F6
browse=$(window "Tallózás a tárolt adatok közt")
sleep 0.5
press "$browse" Tab Tab Tab Tab Tab Tab space
search=$(window "Keresés")
press "$search" Escape
gone "Keresés"
press "$browse" Tab Tab Tab Tab space
gone "Tallózás a tárolt adatok közt"

# ---- System information (Ctrl+I): a resizable tool window of its design size; Enter is "Ok".
press "$main" ctrl+i
sysinfo=$(window "Állomány és rendszerinformációk")
plain_titles
centred "$sysinfo" "Állomány és rendszerinformációk"
modal "$sysinfo" "Állomány és rendszerinformációk"
read -r _ _ sw sh <<<"$(geometry "$sysinfo")"
[ "$sw" -eq 402 ] && [ "$sh" -eq 331 ] || fail "the system information is $sw x $sh, not 402 x 331"
press "$sysinfo" Return
gone "Állomány és rendszerinformációk"

# ---- The about box, the last item but one of the help menu, closed with Esc.
press "$main" alt
xdotool key Right Right Right Down Up Up Return
about=$(window "Névjegy")
plain_titles
centred "$about" "Névjegy"
fixed "$about" "Névjegy"
modal "$about" "Névjegy"
press "$about" Escape
gone "Névjegy"

# ---- Quit with the close question.
press "$main" alt+F4
quit=$(window "Kilépés")
plain_titles
press "$quit" Return
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after the close question"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
