#!/usr/bin/env bash
# The export file of 100,000 and 1,000,000 orders: zorbatin-cli export against the sqlite3
# shell writing the same 14 columns of the same rows with ".mode tabs" to a file, each run
# loading its own data from disk. Runs the two interleaved, RUNS times each (at least 5), and
# compares the medians. Also compares the peak memory of the export with that of loading the
# table alone (zorbatin-cli count), when /usr/bin/time is there.
#
#   bench/compare_export.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_store (to make the orders) and
# BUILD_DIR/Zorbatin/zorbatin-cli, so build those first, in Release. SIZES overrides the row
# counts. Goal: ratio <= 1.0 at every size; peak memory <= the table's own load.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_store
cli=$build/Zorbatin/zorbatin-cli
source "$(dirname "$0")/common.sh"
need_built "bench_store and zorbatin-cli" "$bench" "$cli"
need_command sqlite3 "the peer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-7}
((runs >= 5)) || runs=5
sizes=${SIZES:-"100000 1000000"}
columns="MegbizKelt, Atut_Bankja, Atut_Nev, Atut_SzlaSz, Jogos_nev, Jogos_SzlaSz, OSSZEG,
ErtekNap, BizonylatSz, KozlHIVSZ, Kozlemeny, Kozl2, BizonylatSz, FizRendszer"

# Wall time of one run of the command, in milliseconds.
run_ms() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}
# Peak resident memory of one run of the command, in KiB.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1; }

ours() { "$cli" export "$work/MEGBIZAS.DB" "$work/export.CSV"; }
theirs() { sqlite3 "$work/orders.sqlite" ".mode tabs" ".output $work/export.tsv" "SELECT ${columns//$'\n'/ } FROM orders;"; }

ratios=()
for rows in $sizes; do
    rm -f "$work"/*
    echo "Making $rows orders..."
    "$bench" --make-orders "$rows" "$work/MEGBIZAS.DB" "$work/orders.sql"
    sqlite3 "$work/orders.sqlite" < "$work/orders.sql"
    rm -f "$work/orders.sql"
    ours
    theirs
    lines_ours=$(wc -l < "$work/export.CSV")
    lines_theirs=$(wc -l < "$work/export.tsv")
    [ "$lines_ours" = "$rows" ] && [ "$lines_theirs" = "$rows" ] || {
        echo "line counts differ: ours $lines_ours, sqlite3 $lines_theirs" >&2
        exit 1
    }
    a=()
    b=()
    for ((i = 0; i < runs; i++)); do
        a+=("$(run_ms ours)")
        b+=("$(run_ms theirs)")
    done
    ma=$(printf '%s\n' "${a[@]}" | median)
    mb=$(printf '%s\n' "${b[@]}" | median)
    printf '%-52s %8s ms (median of %d)\n' "zorbatin-cli export of $rows orders" "$ma" "$runs"
    printf '%-52s %8s ms (median of %d)\n' "sqlite3 .mode tabs of the same 14 columns" "$mb" "$runs"
    ratios+=("$rows $(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", a / b }')")
    if [ -x /usr/bin/time ]; then
        pe=$(peak_kib "$cli" export "$work/MEGBIZAS.DB" "$work/export.CSV")
        pl=$(peak_kib "$cli" count "$work/MEGBIZAS.DB")
        printf '%-52s %8s MiB\n' "peak memory of the export" "$((pe / 1024))"
        printf '%-52s %8s MiB\n' "peak memory of loading the table alone (count)" "$((pl / 1024))"
        ratios+=("$rows-memory $(awk -v a="$pe" -v b="$pl" 'BEGIN { printf "%.2f", a / b }')")
    else
        echo "/usr/bin/time is not installed (package time): peak memory not measured"
    fi
done
for r in "${ratios[@]}"; do
    read -r what value <<< "$r"
    case $what in
    *-memory) echo "RATIO export_peak_memory_vs_load_${what%-memory} $value (goal <= 1.0)" ;;
    *) echo "RATIO export_vs_sqlite3_$what $value (goal <= 1.0)" ;;
    esac
done
