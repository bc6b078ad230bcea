#!/usr/bin/env bash
# Every comparison against a peer tool, one after another, and their ratios together at the end.
#
#   bench/run_all.sh BUILD_DIR
#
# Runs each bench/compare_*.sh BUILD_DIR (each says what it needs built first) and collects the
# lines starting with "RATIO" that they print. A script whose peer or program is missing (exit 2)
# or that fails is named in the summary; the others still run. Exits 1 when any failed.
set -uo pipefail

build=${1:?usage: $0 BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ratios=()
problems=()
for script in "$here"/compare_*.sh; do
    [ -e "$script" ] || continue
    name=$(basename "$script")
    echo "== $name"
    log=$(mktemp)
    bash "$script" "$build" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    while IFS= read -r line; do
        ratios+=("$line")
    done < <(grep '^RATIO ' "$log")
    rm -f "$log"
    case $status in
        0) ;;
        2) problems+=("$name: skipped, a peer or a built program is missing") ;;
        *) problems+=("$name: failed (exit $status)") ;;
    esac
done

echo
echo "== Ratios"
printf '%s\n' "${ratios[@]}"
if [ ${#problems[@]} -gt 0 ]; then
    printf '%s\n' "${problems[@]}"
fi
for p in "${problems[@]}"; do
    [[ $p == *failed* ]] && exit 1
done
exit 0
