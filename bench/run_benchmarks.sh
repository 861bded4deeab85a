#!/usr/bin/env bash
# Times whole `zelvanor -p` runs on the bundled RNA-Puzzles structures: every solution against
# each of its models, and every pair of the ten solutions, with 1 and with 2 threads. Each pair
# runs REPEATS times (default 5); the pair's time is the median of its runs, and the script
# prints the median over pairs of the wall time of the whole process, with the smallest and
# largest pair. Then times the all-to-all matrix of the ten solutions at 1 and 2 threads
# (bench/all_to_all.sh) and runs the engine's micro-benchmarks when zelvanor_bench was built.
#
# usage: bench/run_benchmarks.sh <build-dir>
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <build-dir>" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
exe="$build/zelvanor"
repeats=${REPEATS:-5}
if [ ! -x "$exe" ]; then
  echo "$exe not found; build first" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Structures of a set file: "pdb dna chains" per line (paths relative to examples/).
read_set() {
  awk 'NF { lines[n++] = $0 } END { for (i = 0; i + 2 < n; i += 3) print lines[i], lines[i + 1], lines[i + 2] }' "$1"
}

solution_model_pairs() {
  for set in "$root"/examples/sets/rp*.txt; do
    local solution
    solution=$(read_set "$set" | grep '_solution_' | head -n 1)
    read_set "$set" | grep -v '_solution_' | while read -r model; do
      echo "$solution $model"
    done
  done
}

solution_pairs() {
  mapfile -t solutions < <(read_set "$root/examples/sets/solutions.txt")
  for ((i = 0; i < ${#solutions[@]}; ++i)); do
    for ((j = i + 1; j < ${#solutions[@]}; ++j)); do
      echo "${solutions[i]} ${solutions[j]}"
    done
  done
}

median() { sort -n | awk '{ v[n++] = $1 } END { if (n) print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'; }

now_ns() { date +%s%N; }

# One pair: the median wall time in milliseconds of `repeats` runs.
time_pair() {
  local config=$1 pdb1=$2 dna1=$3 chains1=$4 pdb2=$5 dna2=$6 chains2=$7
  local times=()
  for ((r = 0; r < repeats; ++r)); do
    local start end
    start=$(now_ns)
    "$exe" -p -c "$config" \
      --p-input-pdb1 "$pdb1" --p-input-3dna1 "$dna1" --p-input-chain1 "$chains1" \
      --p-input-pdb2 "$pdb2" --p-input-3dna2 "$dna2" --p-input-chain2 "$chains2" \
      --p-output-path "$work" --p-output-file-prefix bench > /dev/null
    end=$(now_ns)
    times+=("$(( (end - start) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | median | awk '{ printf "%.3f\n", $1 / 1000 }'
}

run_group() {
  local label=$1 threads=$2 pairs_file=$3
  local config="$work/threads$threads.cfg"
  echo "Threads: $threads" > "$config"
  local results="$work/results.txt"
  : > "$results"
  while read -r pdb1 dna1 chains1 pdb2 dna2 chains2; do
    time_pair "$config" "$pdb1" "$dna1" "$chains1" "$pdb2" "$dna2" "$chains2" >> "$results"
  done < "$pairs_file"
  local count
  count=$(wc -l < "$results")
  printf '%-28s threads %d  pairs %3d  median %8.2f ms  min %8.2f ms  max %8.2f ms\n' "$label" "$threads" "$count" \
    "$(median < "$results")" "$(sort -n "$results" | head -n 1)" "$(sort -n "$results" | tail -n 1)"
}

# Set files name their structures relative to examples/.
cd "$root/examples"
solution_model_pairs > "$work/solution_model.txt"
solution_pairs > "$work/solutions.txt"

echo "Whole pairwise runs (wall time per process, median of $repeats runs per pair)"
echo "Machine: $(nproc) CPUs, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
for threads in 1 2; do
  run_group "solution-model pairs" "$threads" "$work/solution_model.txt"
  run_group "pairs of solutions" "$threads" "$work/solutions.txt"
done

echo
echo "All-to-all of the ten solutions (best of $repeats runs)"
"$root/bench/all_to_all.sh" "$build" "$repeats"

if [ -x "$build/bench/zelvanor_bench" ]; then
  echo
  echo "Engine micro-benchmarks"
  "$build/bench/zelvanor_bench" --benchmark_min_time=0.2
fi
