#!/usr/bin/env bash
# Times two zelvanor executables on the same work in one run, alternating them so that the
# load of the machine falls on both alike, and prints for each measure the median over runs of
# the CPU time (user + system), of the wall time and of the peak resident memory, with the
# ratio reference / candidate:
#   - a whole pairwise process of every solution against each of its models (40 pairs),
#   - a whole pairwise process of the 16S rRNA against its perturbed copy,
#   - the all-to-all matrix of the 50 bundled structures with 1 and with 2 threads,
#   - the average of the ten solutions with 1 and with 2 threads.
#
# Needs perf (linux-perf) and GNU time. A zelvanor built before parallel loops ran on OpenMP loads
# libzelvanor_scheduler.so from its own folder: give such a program where it was built.
#
# usage: bench/compare_builds.sh <reference zelvanor> <zelvanor to measure> [repetitions]
set -euo pipefail

. "$(dirname "$0")/common.sh"
check_arguments 2 "" "<reference zelvanor> <zelvanor to measure> [repetitions]" $#
reference=$(realpath "$1")
candidate=$(realpath "$2")
repeats=${3:-3}
make_work
for threads in 1 2; do echo "Threads: $threads" > "$work/threads$threads.cfg"; done
write_all_sets_list "$work/all50.txt"

# measure <side> <label> <command...>: appends "cpu wall rss" of the command to $work/<label>.<side>
# (seconds and kilobytes). The CPU time is perf's task clock of the process and its threads; the
# wall time and the peak memory come from a second run under GNU time, which reads the peak of
# exactly the process. Timed under GNU time, the CPU time would count GNU time's own start too,
# a millisecond that hides half the difference on a short run.
measure() {
  local side=$1 label=$2
  shift 2
  perf stat -x, -e task-clock -o "$work/cpu.txt" "$@" > /dev/null 2>&1
  local start=${EPOCHREALTIME/./}
  /usr/bin/time -f %M -o "$work/rss.txt" "$@" > /dev/null 2>&1
  local end=${EPOCHREALTIME/./}
  local cpu
  cpu=$(awk -F, '/task-clock/ { print $1 / 1000 }' "$work/cpu.txt")
  echo "$cpu $(( end - start )) $(cat "$work/rss.txt")" | awk '{ printf "%.6f %.6f %d\n", $1, $2 / 1e6, $3 }' \
    >> "$work/$label.$side"
}

both() {
  local label=$1
  shift
  measure reference "$label" "$reference" "$@"
  measure candidate "$label" "$candidate" "$@"
}

report() {
  local label=$1 text=$2 scale=${3:-1} unit=${4:-s}
  local values=()
  for side in reference candidate; do
    for column in 1 2 3; do
      values+=("$(awk -v c="$column" '{ print $c }' "$work/$label.$side" | median)")
    done
  done
  awk -v t="$text" -v s="$scale" -v u="$unit" -v rc="${values[0]}" -v rw="${values[1]}" -v rm="${values[2]}" \
    -v cc="${values[3]}" -v cw="${values[4]}" -v cm="${values[5]}" 'BEGIN {
      printf "%-44s cpu %8.2f -> %8.2f %s (%.2fx)  wall %8.2f -> %8.2f %s  peak %6.1f -> %6.1f MB\n",
        t, rc * s, cc * s, u, rc / cc, rw * s, cw * s, u, rm / 1024, cm / 1024 }'
}

cd "$root/examples"
solution_model_pairs > "$work/pairs.txt"

for ((r = 0; r < repeats; ++r)); do
  while read -r pdb1 dna1 chains1 pdb2 dna2 chains2; do
    both pairwise -p -c "$work/threads1.cfg" --p-input-pdb1 "$pdb1" --p-input-3dna1 "$dna1" --p-input-chain1 "$chains1" \
      --p-input-pdb2 "$pdb2" --p-input-3dna2 "$dna2" --p-input-chain2 "$chains2" \
      --p-output-path "$work" --p-output-file-prefix pair
  done < "$work/pairs.txt"
  large=$root/bench/data/large
  both large -p -c "$work/threads1.cfg" \
    --p-input-pdb1 "$large/4ybb_16S_rRNA_chainA.pdb" --p-input-3dna1 "$large/4ybb_16S_rRNA_chainA.out" --p-input-chain1 A \
    --p-input-pdb2 "$large/derived_4ybb_16S_perturbed_sigma1.5.pdb" \
    --p-input-3dna2 "$large/derived_4ybb_16S_perturbed_sigma1.5.out" --p-input-chain2 A \
    --p-output-path "$work" --p-output-file-prefix large
  both all50 -t -c "$work/threads1.cfg" --t-input-file "$work/all50.txt"
  both all50_2 -t -c "$work/threads2.cfg" --t-input-file "$work/all50.txt"
  for threads in 1 2; do
    both "average$threads" -a -c "$work/threads$threads.cfg" --a-input-file sets/solutions.txt \
      --a-output-path "$work" --a-output-file-prefix average
  done
done

echo "Medians of $repeats alternating runs per executable; $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
report pairwise "pairwise process, 40 solution-model pairs" 1000 ms
report large "pairwise process, 16S rRNA pair" 1 s
report all50 "all-to-all of 50 structures, 1 thread" 1 s
report all50_2 "all-to-all of 50 structures, 2 threads" 1 s
report average1 "average of the ten solutions, 1 thread" 1 s
report average2 "average of the ten solutions, 2 threads" 1 s
# speed_up <label at 1 thread> <label at 2 threads> <text>: the wall-time ratio of each executable.
speed_up() {
  local ratios=()
  for side in reference candidate; do
    ratios+=("$(paste <(awk '{ print $2 }' "$work/$1.$side" | median) <(awk '{ print $2 }' "$work/$2.$side" | median) |
      awk '{ printf "%.2fx", $1 / $2 }')")
  done
  echo "$3, wall 1 -> 2 threads: reference ${ratios[0]}, candidate ${ratios[1]}"
}
speed_up average1 average2 "average of the ten solutions"
speed_up all50 all50_2 "all-to-all of 50 structures"
