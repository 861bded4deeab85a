#!/bin/sh
# All-to-all matrix of the ten bundled solutions at 1 and 2 threads.
#
#   bench/all_to_all.sh [build directory or path/to/zelvanor] [repetitions]
#
# The thread count is set through the CPU affinity (taskset), which the task scheduler follows
# when it sizes itself automatically, as the all-to-all task does. Each configuration runs
# `repetitions` times (default 5); the best "Comparison time" counts, so that other load on
# the machine disturbs the figures as little as possible. The matrices of all runs must be
# identical.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-"$root/build"}
[ -d "$exe" ] && exe="$exe/zelvanor"
case $exe in /*) ;; *) exe="$(pwd)/$exe" ;; esac
repetitions=${2:-5}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

best_time() {  # cpus -> best comparison time in seconds
    cpus=$1
    best=
    i=0
    while [ "$i" -lt "$repetitions" ]; do
        (cd "$root/examples" && taskset -c "$cpus" "$exe" -t --t-input-file sets/solutions.txt) >"$scratch/run.txt"
        grep ';$' "$scratch/run.txt" >"$scratch/matrix.txt"
        if [ -f "$scratch/reference.txt" ]; then
            cmp -s "$scratch/reference.txt" "$scratch/matrix.txt" || { echo "matrix differs with cpus $cpus" >&2; exit 1; }
        else
            cp "$scratch/matrix.txt" "$scratch/reference.txt"
        fi
        t=$(sed -n 's/^Comparison time: \(.*\)s$/\1/p' "$scratch/run.txt")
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
