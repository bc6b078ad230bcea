#!/usr/bin/env bash
# Loading 100,000 orders: our table file against the same rows in SQLite, side by side.
#
#   bench/compare_sqlite.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_store (to make the orders) and
# BUILD_DIR/Zorbatin/zorbatin-cli (to load them as the program does), so build those first,
# in Release. Also times storing one order into a table of 10,000 orders (target: < 0.1 s).
# Uses hyperfine when it is installed, else a simple repeated-timing loop.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_store
cli=$build/Zorbatin/zorbatin-cli
for tool in "$bench" "$cli"; do
    [ -x "$tool" ] || { echo "missing $tool (build bench_store and zorbatin-cli first)" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=100000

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

load_ours="$cli count $work/MEGBIZAS.DB"
load_sqlite="sqlite3 $work/orders.sqlite 'select * from orders'"
store_one="$cli add-order $work/MEGBIZAS10K.DB < $work/order.json"

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 3 --min-runs 20 --output=null \
        --command-name "zorbatin load of $rows orders" "$load_ours" \
        --command-name "sqlite3 select * of $rows orders" "$load_sqlite"
    hyperfine --warmup 3 --min-runs 20 --output=null \
        --command-name "zorbatin store one order into 10,000" "$store_one"
else
    # Mean wall time of N runs, in milliseconds.
    time_ms() {
        local runs=$1
        shift
        eval "$*" > /dev/null
        local start end
        start=$(date +%s%N)
        for ((i = 0; i < runs; i++)); do eval "$*" > /dev/null; done
        end=$(date +%s%N)
        echo $(((end - start) / runs / 1000000))
    }
    printf '%-45s %6s ms\n' "zorbatin load of $rows orders" "$(time_ms 20 "$load_ours")"
    printf '%-45s %6s ms\n' "sqlite3 select * of $rows orders" "$(time_ms 20 "$load_sqlite")"
    printf '%-45s %6s ms\n' "zorbatin store one order into 10,000" "$(time_ms 20 "$store_one")"
fi
