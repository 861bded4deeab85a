#!/bin/sh
# Average structure of one bundled puzzle (rp21: the native and four models) and of the ten
# solutions, with 1 and 2 threads (the run configuration's "Threads:").
#
#   bench/average.sh [build directory or path/to/zelvanor] [repetitions]
#
# Each configuration runs `repetitions` times (default 3); the best "Finished. Comparison time"
# counts, so that other load on the machine disturbs the figures as little as possible. The
# distances printed must be identical at both thread counts.
set -eu

. "$(dirname "$0")/common.sh"
use_executable "${1:-}"
repetitions=${2:-3}
make_work

best_time() {  # list threads -> best build time in seconds
    list=$1
    threads=$2
    echo "Threads: $threads" >"$work/run.cfg"
    best=
    i=0
    while [ "$i" -lt "$repetitions" ]; do
        (cd "$root/examples" && "$exe" -a -c "$work/run.cfg" --a-input-file "sets/$list.txt" \
            --a-output-path "$work" --a-output-file-prefix avg) >"$work/run.txt"
        grep -E '^[^ ]+: [0-9.e+-]+$' "$work/run.txt" | grep -v '^Runtime:' >"$work/distances.txt"
        if [ -f "$work/reference-$list.txt" ]; then
            cmp -s "$work/reference-$list.txt" "$work/distances.txt" ||
                { echo "distances differ with $threads threads" >&2; exit 1; }
        else
            cp "$work/distances.txt" "$work/reference-$list.txt"
        fi
        t=$(sed -n 's/^Finished. Comparison time: \(.*\)s$/\1/p' "$work/run.txt")
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { if (b == "" || a + 0 < b + 0) print a; else print b }')
        i=$((i + 1))
    done
    echo "$best"
}

for list in rp21 solutions; do
    one=$(best_time "$list" 1)
    two=$(best_time "$list" 2)
    echo "average of $list, 1 thread : ${one}s"
    echo "average of $list, 2 threads: ${two}s"
    awk -v a="$one" -v b="$two" 'BEGIN { printf "speed-up: %.2fx\n", a / b }'
done
