# Helpers shared by the comparison scripts; sourced, not run.

# The median of the numbers on standard input, one per line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Wall time of one run of the command, in microseconds; its output and status are dropped
# (grep -c says 1 when it finds nothing): each script checks the results before timing.
time_us() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
