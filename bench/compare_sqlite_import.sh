#!/usr/bin/env bash
# Importing transfer lines (100,000 and 1,000,000): zorbatin-cli import into an empty order
# table against the sqlite3 shell's .import of the same file into an empty table of 15 text
# columns (and a 16th for the empty value after the last TAB).
#
#   bench/compare_sqlite_import.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_import (to make the file) and
# BUILD_DIR/Zorbatin/zorbatin-cli (to import it as the program does, safe save included), so
# build those first, in Release. Each run starts from an empty table. The two run in turns,
# RUNS times each (5 when not given); medians are compared. Goal: ratio <= 1.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_import
cli=$build/Zorbatin/zorbatin-cli
source "$(dirname "$0")/common.sh"
need_built "bench_import and zorbatin-cli" "$bench" "$cli"
need_command sqlite3 "the peer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-5}

"$cli" create orders "$work/EMPTY.DB"
columns="MegbizKelt, Atut_Bankja, Atut_Nev, Atut_SzlaSz, Jogos_nev, Jogos_SzlaSz, OSSZEG, ErtekNap,
BizonylatSz, KozlHIVSZ, Kozlemeny, Kozl2, AtutOrszK, JogosOrszK, JogcKod, Ures"
create="CREATE TABLE orders (${columns//,/ TEXT,} TEXT);"

ours() {
    cp "$work/EMPTY.DB" "$work/MEGBIZAS.DB"
    "$cli" import orders "$work/MEGBIZAS.DB" "$work/import.csv"
}
theirs() {
    rm -f "$work/orders.sqlite"
    sqlite3 "$work/orders.sqlite" "$create" ".mode tabs" ".import $work/import.csv orders"
}

for rows in 100000 1000000; do
    "$bench" --make-import "$rows" "$work/import.csv"
    ours >/dev/null
    theirs
    got_ours=$("$cli" count "$work/MEGBIZAS.DB")
    got_theirs=$(sqlite3 "$work/orders.sqlite" 'select count(*) from orders')
    [ "$got_ours" = "$rows" ] && [ "$got_theirs" = "$rows" ] || {
        echo "row counts differ: ours $got_ours, sqlite $got_theirs" >&2
        exit 1
    }
    a=()
    b=()
    for ((i = 0; i < runs; i++)); do
        a+=("$(time_us ours)")
        b+=("$(time_us theirs)")
    done
    a_median=$(printf '%s\n' "${a[@]}" | median)
    b_median=$(printf '%s\n' "${b[@]}" | median)
    awk -v a="$a_median" -v b="$b_median" -v rows="$rows" -v runs="$runs" 'BEGIN {
        printf "%-50s %8.1f ms\n", "zorbatin-cli import of " rows " lines (median of " runs ")", a / 1000
        printf "%-50s %8.1f ms\n", "sqlite3 .import of the same file", b / 1000
        printf "RATIO import_vs_sqlite3_%d %.2f (goal <= 1.0)\n", rows, a / b
    }'
done
