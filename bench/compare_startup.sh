#!/usr/bin/env bash
# Start-up of the program against a bare Qt 6 QMainWindow program (bench/barewindow.cpp), both
# on a private X server (Xvfb), timed by bench/mapwatch.cpp from the start of the process:
#   window:  our main window mapped          vs the bare window mapped   (goal <= 1.2)
#   records: the record count of 100,000 orders shown in the status bar
#                                            vs the bare window mapped   (goal <= 1.5)
#   floor:   the bare window with only a record count in its status bar, painted
#                                            vs the bare window mapped   (for reference: no
#            window shows a count sooner, whatever else it does)
#
#   bench/compare_startup.sh BUILD_DIR [RUNS]
#
# Builds nothing: it needs BUILD_DIR/Zorbatin (the program folder), BUILD_DIR/Zorbatin/zorbatin-cli,
# BUILD_DIR/bench/bench_store (to make the orders), BUILD_DIR/bench/barewindow and
# BUILD_DIR/bench/mapwatch, in Release. Runs the two programs in turns, RUNS times each (7 when
# not given, at least 5), and compares the medians.
#
# "Record count shown": with ZORBATIN_STARTUP_MARKS set in its environment, the program writes
# the line "zorbatin: record count shown" to its standard output once the status bar panel with
# the count has been painted and handed to the X server; mapwatch reads that line from a pipe.
# Nothing else of the program looks at the variable.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-7}
[ "$runs" -ge 5 ] || { echo "at least 5 runs each" >&2; exit 2; }
program_folder=$build/Zorbatin
cli=$build/Zorbatin/zorbatin-cli
make_orders=$build/bench/bench_store
bare=$build/bench/barewindow
watch=$build/bench/mapwatch
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need_built "zorbatin, zorbatin-cli, bench_store, barewindow, mapwatch" \
    "$program_folder/zorbatin" "$cli" "$make_orders" "$bare" "$watch"
need_command Xvfb

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xvfb.sh"
zorbatin_start_xvfb "$work"
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# A program folder in use: 100,000 orders, a printer chosen, no tip of the day.
rows=100000
cp -r "$program_folder/." "$work/Zorbatin"
rm -rf "$work/Zorbatin/zorbatin.INI" "$work/Zorbatin/zorbatin.lock" "$work/Zorbatin/DB" \
    "$work/Zorbatin/DB_MENTES"
mkdir "$work/Zorbatin/DB" "$work/Zorbatin/DB_MENTES"
echo "Making $rows orders..."
"$make_orders" --make-orders "$rows" "$work/Zorbatin/DB/MEGBIZAS.DB"
"$cli" create parties "$work/Zorbatin/DB/FELEK.DB" >/dev/null
[ "$("$cli" count "$work/Zorbatin/DB/MEGBIZAS.DB")" = "$rows" ] || fail "the orders were not made"
printf '[Main]\r\nNapTippje=0\r\n[PrinterSetting]\r\nDefaultPrinter=PDF\r\n' \
    >"$work/Zorbatin/zorbatin.INI"

marker="zorbatin: record count shown"
ours() { ZORBATIN_STARTUP_MARKS=1 "$watch" --marker "$marker" -- "$work/Zorbatin/zorbatin"; }
peer() { "$watch" -- "$bare"; }
floor() { "$watch" --marker "bare: count shown" -- "$bare" --count; }
# The month's backup copy is made by the first start only: it is made here, before timing.
ours >/dev/null || fail "the program did not show its record count"
peer >/dev/null || fail "the bare window was not mapped"
floor >/dev/null || fail "the bare window did not show its count"

: >"$work/ours_mapped"
: >"$work/ours_records"
: >"$work/peer_mapped"
: >"$work/floor_records"
for ((i = 0; i < runs; i++)); do
    # The three programs in turns, each run starting with another one.
    for turn in 0 1 2; do
        case $(((i + turn) % 3)) in
        0)
            out=$(ours) || fail "run $i: the program did not show its record count"
            awk '/^mapped_ms/ {print $2}' <<<"$out" >>"$work/ours_mapped"
            awk '/^marker_ms/ {print $2}' <<<"$out" >>"$work/ours_records"
            ;;
        1)
            out=$(peer) || fail "run $i: the bare window was not mapped"
            awk '/^mapped_ms/ {print $2}' <<<"$out" >>"$work/peer_mapped"
            ;;
        2)
            out=$(floor) || fail "run $i: the bare window did not show its count"
            awk '/^marker_ms/ {print $2}' <<<"$out" >>"$work/floor_records"
            ;;
        esac
    done
done

ours_mapped=$(median <"$work/ours_mapped")
ours_records=$(median <"$work/ours_records")
peer_mapped=$(median <"$work/peer_mapped")
floor_records=$(median <"$work/floor_records")
printf '%-48s %8.1f ms\n' "bare QMainWindow mapped (median of $runs)" "$peer_mapped" \
    "bare QMainWindow with only a count, painted" "$floor_records" \
    "zorbatin main window mapped" "$ours_mapped" \
    "zorbatin record count of $rows orders shown" "$ours_records"
awk -v o="$ours_mapped" -v p="$peer_mapped" \
    'BEGIN {printf "RATIO startup_window %.2f (goal <= 1.2)\n", o / p}'
awk -v o="$ours_records" -v p="$peer_mapped" \
    'BEGIN {printf "RATIO startup_record_count %.2f (goal <= 1.5)\n", o / p}'
awk -v f="$floor_records" -v p="$peer_mapped" \
    'BEGIN {printf "RATIO startup_count_floor %.2f (a bare window showing only a count)\n", f / p}'
