#!/usr/bin/env bash
# Searching 100,000 orders for a text that no order holds: zorbatin-cli find (every field of
# the search dialog, case ignored) against grep -i -F over the same fields written to a text
# file, one line per order.
#
#   bench/compare_find.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_store (to make the orders and the text) and
# BUILD_DIR/Zorbatin/zorbatin-cli, so build those first, in Release. Runs the two in turns,
# 7 runs each, and prints the medians of the wall times and their ratio.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_store
cli=$build/Zorbatin/zorbatin-cli
source "$(dirname "$0")/common.sh"
need_built "bench_store and zorbatin-cli" "$bench" "$cli"
need_command grep "the peer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=100000
runs=7
# No order holds it; a Hungarian text, so that both look at the letters' case beyond 7 bits.
needle=${FIND_TEXT:-Zsögödi}
export LC_ALL=C.UTF-8

echo "Making $rows orders..."
"$bench" --make-orders "$rows" "$work/MEGBIZAS.DB"
"$bench" --search-text "$work/MEGBIZAS.DB" "$work/orders.txt"
echo "table file: $(stat -c %s "$work/MEGBIZAS.DB") bytes; text: $(stat -c %s "$work/orders.txt") bytes"

ours_out=$("$cli" find "$work/MEGBIZAS.DB" "$needle")
theirs_out=$(grep -i -F -c -- "$needle" "$work/orders.txt" || true)
[ "$ours_out" = "[]" ] && [ "$theirs_out" = "0" ] || {
    echo "the text was found: ours $ours_out, grep $theirs_out" >&2
    exit 1
}


ours=()
theirs=()
time_us "$cli" find "$work/MEGBIZAS.DB" "$needle" > /dev/null # warm-up
time_us grep -i -F -c -- "$needle" "$work/orders.txt" > /dev/null
for ((i = 0; i < runs; i++)); do
    ours+=("$(time_us "$cli" find "$work/MEGBIZAS.DB" "$needle")")
    theirs+=("$(time_us grep -i -F -c -- "$needle" "$work/orders.txt")")
done
ours_median=$(printf '%s\n' "${ours[@]}" | median)
theirs_median=$(printf '%s\n' "${theirs[@]}" | median)
awk -v ours="$ours_median" -v theirs="$theirs_median" -v rows="$rows" -v text="$needle" 'BEGIN {
    printf "%-50s %8.1f ms\n", "zorbatin-cli find \"" text "\", " rows " orders", ours / 1000
    printf "%-50s %8.1f ms\n", "grep -i -F, the same fields as text", theirs / 1000
    printf "RATIO find_vs_grep %.2f (goal <= 3)\n", ours / theirs
}'
