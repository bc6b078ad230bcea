#!/usr/bin/env bash
# The peak memory of zorbatin-cli import of 1,000,000 transfer lines into an empty order
# table, against the size of the table file it writes: RUNS runs (at least 5), each from an
# empty table, the median peak resident memory (/usr/bin/time) compared with the file's bytes.
#
#   bench/compare_import_memory.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_import (to make the file) and
# BUILD_DIR/Zorbatin/zorbatin-cli, so build those first, in Release. ROWS overrides the number
# of lines. Goal: ratio <= 2.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_import
cli=$build/Zorbatin/zorbatin-cli
source "$(dirname "$0")/common.sh"
need_built "bench_import and zorbatin-cli" "$bench" "$cli"
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=${ROWS:-1000000}
runs=${RUNS:-5}
((runs >= 5)) || runs=5

"$bench" --make-import "$rows" "$work/import.csv"
"$cli" create orders "$work/EMPTY.DB"

peaks=()
times=()
for ((i = 0; i < runs; i++)); do
    cp "$work/EMPTY.DB" "$work/MEGBIZAS.DB"
    out=$(/usr/bin/time -f '%M %e' "$cli" import orders "$work/MEGBIZAS.DB" "$work/import.csv" 2>&1 > /dev/null | tail -1)
    peaks+=("${out% *}")
    times+=("${out#* }")
done
got=$("$cli" count "$work/MEGBIZAS.DB")
[ "$got" = "$rows" ] || { echo "the table holds $got orders, not $rows" >&2; exit 1; }

peak=$(printf '%s\n' "${peaks[@]}" | median)
secs=$(printf '%s\n' "${times[@]}" | median)
table=$(stat -c %s "$work/MEGBIZAS.DB")
file=$(stat -c %s "$work/import.csv")
printf '%-48s %10s bytes\n' "import file of $rows lines" "$file" "table file written" "$table"
printf '%-48s %10s MiB (median of %d; %s s)\n' "peak memory of zorbatin-cli import" "$((peak / 1024))" "$runs" "$secs"
awk -v p="$peak" -v t="$table" 'BEGIN { printf "RATIO import_peak_memory_vs_table_file %.2f (goal <= 2)\n", p * 1024 / t }'
