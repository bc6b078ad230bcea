# Helpers shared by the comparison scripts; sourced, not run.

# Exits 2 (what run_all.sh reports as skipped) unless each path is an executable; hint says
# what to build.
need_built() {
    local hint=$1 tool
    shift
    for tool in "$@"; do
        [ -x "$tool" ] || { echo "missing $tool (build $hint first)" >&2; exit 2; }
    done
}

# Exits 2 unless the command is installed; the message says what it is for.
need_command() {
    command -v "$1" >/dev/null || { echo "$1 is not installed${2:+ ($2)}" >&2; exit 2; }
}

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
