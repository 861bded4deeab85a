#!/usr/bin/env bash
# Times whole `zelvanor -p` runs on the bundled RNA-Puzzles structures: every solution against
# each of its models, and every pair of the ten solutions, with 1 and with 2 threads. Each pair
# runs REPEATS times (default 5); the pair's time is the median of its runs, and the script
# prints the median over pairs of the wall time of the whole process, with the smallest and
# largest pair. Then times the all-to-all matrix of the ten solutions at 1 and 2 threads
# (bench/all_to_all.sh), the average of one puzzle and of the ten solutions (bench/average.sh),
# and runs the engine's micro-benchmarks when zelvanor_bench was built.
#
# usage: bench/run_benchmarks.sh <build-dir>
set -euo pipefail

. "$(dirname "$0")/common.sh"
check_arguments 1 "" "<build-dir>" $#
use_build "$1"
repeats=${REPEATS:-5}
make_work

solution_pairs() {
  mapfile -t solutions < <(read_set "$root/examples/sets/solutions.txt")
  for ((i = 0; i < ${#solutions[@]}; ++i)); do
    for ((j = i + 1; j < ${#solutions[@]}; ++j)); do
      echo "${solutions[i]} ${solutions[j]}"
    done
  done
}

# Wall clock and the CPU time of finished children, read without starting processes so that
# only zelvanor itself is measured.
now_us() { NOW_US=${EPOCHREALTIME/./}; }
children_cpu_us() {
  times > "$work/times.txt"
  local shell_line child_line user system
  { read -r shell_line; read -r child_line; } < "$work/times.txt"
  user=${child_line%% *}
  system=${child_line##* }
  CPU_US=$(( $(duration_us "$user") + $(duration_us "$system") ))
}
# "1m2.345s" -> microseconds
duration_us() {
  local text=$1 minutes seconds fraction
  minutes=${text%%m*}
  seconds=${text#*m}
  seconds=${seconds%s}
  fraction=${seconds#*.}
  seconds=${seconds%.*}
  echo $(( (minutes * 60 + seconds) * 1000000 + 10#$fraction * 1000 ))
}

TOTAL_CPU_US=0
# One pair: the median wall time in milliseconds of `repeats` runs; adds the CPU time of the
# runs to TOTAL_CPU_US.
time_pair() {
  local config=$1 pdb1=$2 dna1=$3 chains1=$4 pdb2=$5 dna2=$6 chains2=$7
  local times=() start end cpu_start
  for ((r = 0; r < repeats; ++r)); do
    children_cpu_us
    cpu_start=$CPU_US
    now_us
    start=$NOW_US
    "$exe" -p -c "$config" \
      --p-input-pdb1 "$pdb1" --p-input-3dna1 "$dna1" --p-input-chain1 "$chains1" \
      --p-input-pdb2 "$pdb2" --p-input-3dna2 "$dna2" --p-input-chain2 "$chains2" \
      --p-output-path "$work" --p-output-file-prefix bench > /dev/null
    now_us
    end=$NOW_US
    children_cpu_us
    TOTAL_CPU_US=$(( TOTAL_CPU_US + CPU_US - cpu_start ))
    times+=("$(( end - start ))")
  done
  printf '%s\n' "${times[@]}" | median | awk '{ printf "%.3f\n", $1 / 1000 }' >> "$results"
}

run_group() {
  local label=$1 threads=$2 pairs_file=$3
  local config="$work/threads$threads.cfg"
  echo "Threads: $threads" > "$config"
  results="$work/results.txt"
  : > "$results"
  TOTAL_CPU_US=0
  while read -r pdb1 dna1 chains1 pdb2 dna2 chains2; do
    time_pair "$config" "$pdb1" "$dna1" "$chains1" "$pdb2" "$dna2" "$chains2"
  done < "$pairs_file"
  local count
  count=$(wc -l < "$results")
  printf '%-22s threads %d  pairs %3d  wall: median %7.2f ms  min %7.2f ms  max %7.2f ms  cpu: mean %6.2f ms\n' \
    "$label" "$threads" "$count" "$(median < "$results")" "$(sort -n "$results" | head -n 1)" \
    "$(sort -n "$results" | tail -n 1)" \
    "$(awk -v t="$TOTAL_CPU_US" -v n="$(( count * repeats ))" 'BEGIN { print t / 1000 / n }')"
}

# Set files name their structures relative to examples/.
cd "$root/examples"
solution_model_pairs > "$work/solution_model.txt"
solution_pairs > "$work/solutions.txt"

echo "Whole pairwise runs: wall time per process (median of $repeats runs per pair; median, min and max"
echo "over pairs) and the mean CPU time (user + system) per process"
echo "Machine: $(nproc) CPUs, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), load average $(cut -d' ' -f1-3 /proc/loadavg)"
for threads in 1 2; do
  run_group "solution-model pairs" "$threads" "$work/solution_model.txt"
  run_group "pairs of solutions" "$threads" "$work/solutions.txt"
done

echo
echo "All-to-all of the ten solutions (best of $repeats runs)"
"$root/bench/all_to_all.sh" "$build" "$repeats"

echo
echo "Average structure of rp21 and of the ten solutions (best of $repeats runs)"
"$root/bench/average.sh" "$build" "$repeats"

if [ -x "$build/bench/zelvanor_bench" ]; then
  echo
  echo "Engine micro-benchmarks"
  "$build/bench/zelvanor_bench" --benchmark_min_time=0.2
fi
