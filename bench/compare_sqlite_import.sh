#!/usr/bin/env bash
# Importing 100,000 transfer lines: zorbatin-cli import into an empty order table against the
# sqlite3 shell's .import of the same file into an empty table of 15 text columns (and a 16th for the empty value after the last TAB), in one run.
#
#   bench/compare_sqlite_import.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_import (to make the file) and
# BUILD_DIR/Zorbatin/zorbatin-cli (to import it as the program does, safe save included), so
# build those first, in Release. Each run starts from an empty table. Goal: ratio < 1.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_import
cli=$build/Zorbatin/zorbatin-cli
for tool in "$bench" "$cli"; do
    [ -x "$tool" ] || { echo "missing $tool (build bench_import and zorbatin-cli first)" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=100000
runs=${RUNS:-10}

"$bench" --make-import "$rows" "$work/import.csv"
"$cli" create orders "$work/EMPTY.DB"
columns="MegbizKelt, Atut_Bankja, Atut_Nev, Atut_SzlaSz, Jogos_nev, Jogos_SzlaSz, OSSZEG, ErtekNap,
BizonylatSz, KozlHIVSZ, Kozlemeny, Kozl2, AtutOrszK, JogosOrszK, JogcKod, Ures"
create="CREATE TABLE orders (${columns//,/ TEXT,} TEXT);"

ours() {
    cp "$work/EMPTY.DB" "$work/MEGBIZAS.DB"
    "$cli" import orders "$work/MEGBIZAS.DB" "$work/import.csv" > /dev/null
}
theirs() {
    rm -f "$work/orders.sqlite"
    sqlite3 "$work/orders.sqlite" "$create" ".mode tabs" ".import $work/import.csv orders"
}

ours
theirs
got_ours=$("$cli" count "$work/MEGBIZAS.DB")
got_theirs=$(sqlite3 "$work/orders.sqlite" 'select count(*) from orders')
[ "$got_ours" = "$rows" ] && [ "$got_theirs" = "$rows" ] || {
    echo "row counts differ: ours $got_ours, sqlite $got_theirs" >&2
    exit 1
}

# Mean wall time of the runs, in milliseconds.
time_ms() {
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$1"; done
    end=$(date +%s%N)
    echo $(((end - start) / runs / 1000000))
}
a=$(time_ms ours)
b=$(time_ms theirs)
printf '%-50s %6s ms\n' "zorbatin-cli import of $rows transfer lines" "$a"
printf '%-50s %6s ms\n' "sqlite3 .import of the same file" "$b"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio (zorbatin / sqlite3): %.2f (goal < 1)\n", a / b }'
