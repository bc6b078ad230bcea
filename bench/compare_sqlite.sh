#!/usr/bin/env bash
# Loading 100,000 orders: our table file against the same rows in SQLite, side by side.
#
#   bench/compare_sqlite.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_store (to make the orders) and
# BUILD_DIR/Zorbatin/zorbatin-cli (to load them as the program does), so build those first,
# in Release. Also times storing one order into a table of 10,000 orders (goal: < 0.1 s).
# The two loads run in turns, RUNS times each (9 when not given); medians are compared.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_store
cli=$build/Zorbatin/zorbatin-cli
source "$(dirname "$0")/common.sh"
need_built "bench_store and zorbatin-cli" "$bench" "$cli"
need_command sqlite3 "the peer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=100000
runs=${RUNS:-9}

echo "Making $rows orders..."
"$bench" --make-orders "$rows" "$work/MEGBIZAS.DB" "$work/orders.sql"
sqlite3 "$work/orders.sqlite" < "$work/orders.sql"
"$bench" --make-orders 10000 "$work/MEGBIZAS10K.DB"

ours=$("$cli" count "$work/MEGBIZAS.DB")
theirs=$(sqlite3 "$work/orders.sqlite" 'select count(*) from orders')
[ "$ours" = "$rows" ] && [ "$theirs" = "$rows" ] || {
    echo "row counts differ: ours $ours, sqlite $theirs" >&2
    exit 1
}
echo "table file: $(stat -c %s "$work/MEGBIZAS.DB") bytes; sqlite database: $(stat -c %s "$work/orders.sqlite") bytes"

order='{"MegbizKelt": "2010.05.15", "Atut_Nev": "Kovács és Társa Kft.", "Jogos_nev": "ELMŰ Nyrt.", "OSSZEG": "125000", "NyomtUtolso": 40313.5}'
printf '%s' "$order" > "$work/order.json"

load_ours() { "$cli" count "$work/MEGBIZAS.DB"; }
load_sqlite() { sqlite3 "$work/orders.sqlite" 'select * from orders'; }
store_one() { "$cli" add-order "$work/MEGBIZAS10K.DB" <"$work/order.json"; }

load_ours >/dev/null # warm-up
load_sqlite >/dev/null
ours=()
theirs=()
stores=()
for ((i = 0; i < runs; i++)); do
    ours+=("$(time_us load_ours)")
    theirs+=("$(time_us load_sqlite)")
    stores+=("$(time_us store_one)")
done
ours_median=$(printf '%s\n' "${ours[@]}" | median)
theirs_median=$(printf '%s\n' "${theirs[@]}" | median)
store_median=$(printf '%s\n' "${stores[@]}" | median)
awk -v o="$ours_median" -v t="$theirs_median" -v s="$store_median" -v rows="$rows" -v runs="$runs" 'BEGIN {
    printf "%-50s %8.1f ms\n", "zorbatin-cli count of " rows " orders (median of " runs ")", o / 1000
    printf "%-50s %8.1f ms\n", "sqlite3 select * of the same orders", t / 1000
    printf "%-50s %8.1f ms\n", "zorbatin-cli store one order into 10,000", s / 1000
    printf "RATIO load_vs_sqlite3 %.2f (goal <= 1.0)\n", o / t
    printf "RATIO store_one_order_vs_100ms %.2f (goal <= 1.0)\n", s / 100000
}'
