#!/usr/bin/env bash
# Sorting the order table by a name, every name different, in Hungarian order (case ignored)
# against std::stable_sort of the same names with QString's plain comparison, and against a
# sort on their collation keys (QCollatorSortKey), at 10,000, 100,000 and 1,000,000 orders.
#
#   bench/compare_sort.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/bench/bench_store (BM_SortHungarianVersusPlain, which runs
# the three sorts in turns within every iteration and reports the ratios of their processor
# times), so build that first, in Release. Runs it 5 times and prints the medians.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
bench=$build/bench/bench_store
source "$(dirname "$0")/common.sh"
need_built bench_store "$bench"

runs=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < runs; i++)); do
    "$bench" --benchmark_filter='BM_SortHungarianVersusPlain/[0-9]+/1/' >> "$work/out.txt"
done

# The median of one counter of one size over the runs.
counter() {
    grep "^BM_SortHungarianVersusPlain/$1/1/" "$work/out.txt" |
        sed -n "s/.* $2=\([0-9.e+-]*k\{0,1\}\).*/\1/p" |
        awk '{ v = $1; if (v ~ /k$/) { sub(/k$/, "", v); v *= 1000 } print v }' | median
}
for rows in 10000 100000 1000000; do
    printf '%-9s hungarian %9.1f ms  plain %9.1f ms  keys %9.1f ms\n' "$rows" \
        "$(counter "$rows" hungarian_ms)" "$(counter "$rows" plain_ms)" "$(counter "$rows" keys_ms)"
done
for rows in 10000 100000 1000000; do
    echo "RATIO sort_hungarian_vs_plain_$rows $(counter "$rows" ratio) (goal <= 3)"
    echo "RATIO sort_hungarian_vs_keys_$rows $(counter "$rows" vs_keys) (goal <= 1.0)"
done
