#!/bin/sh
# All-to-all matrix of the ten bundled solutions at 1 and 2 threads.
#
#   bench/all_to_all.sh [build directory or path/to/zelvanor] [repetitions]
#
# The thread count is set through the CPU affinity (taskset), which OpenMP follows
# when it sizes itself automatically, as the all-to-all task does. Each configuration runs
# `repetitions` times (default 5); the best "Comparison time" counts, so that other load on
# the machine disturbs the figures as little as possible. The matrices of all runs must be
# identical.
set -eu

. "$(dirname "$0")/common.sh"
use_executable "${1:-}"
repetitions=${2:-5}
make_work

best_time() {  # cpus -> best comparison time in seconds
    cpus=$1
    best=
    i=0
    while [ "$i" -lt "$repetitions" ]; do
        (cd "$root/examples" && taskset -c "$cpus" "$exe" -t --t-input-file sets/solutions.txt) >"$work/run.txt"
        grep ';$' "$work/run.txt" >"$work/matrix.txt"
        if [ -f "$work/reference.txt" ]; then
            cmp -s "$work/reference.txt" "$work/matrix.txt" || { echo "matrix differs with cpus $cpus" >&2; exit 1; }
        else
            cp "$work/matrix.txt" "$work/reference.txt"
        fi
        t=$(sed -n 's/^Comparison time: \(.*\)s$/\1/p' "$work/run.txt")
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { if (b == "" || a + 0 < b + 0) print a; else print b }')
        i=$((i + 1))
    done
    echo "$best"
}

one=$(best_time 0)
two=$(best_time 0-1)
echo "all-to-all, 10 solutions, 1 thread : ${one}s"
echo "all-to-all, 10 solutions, 2 threads: ${two}s"
awk -v a="$one" -v b="$two" 'BEGIN { printf "speed-up: %.2fx\n", a / b }'
