#!/usr/bin/env bash
# Runs two zelvanor executables on the same work and fails unless every console text and every
# output file is byte-identical (lines that report a run time or a date excepted): the 170
# pairwise comparisons of tests/data/expected/pairs.tsv and the 16S pair with their XML logs, the all-to-all
# matrix of the 50 bundled structures, the three average builders on two puzzles and on the ten
# solutions, each with 1 and 2 threads (the stored averages hold every number to full
# precision), and the align task against each stored average.
#
# usage: bench/identity.sh <reference zelvanor> <zelvanor to check>
set -euo pipefail

. "$(dirname "$0")/common.sh"
check_arguments 2 2 "<reference zelvanor> <zelvanor to check>" $#
reference=$(realpath "$1")
candidate=$(realpath "$2")
make_work

# Run times and dates differ from run to run; everything else must not.
strip_times() {
  sed -E -e 's/(time|Time): [0-9.e+-]+s?/\1: X/g' -e 's/(runtime|Runtime): [0-9.e+-]+/\1: X/g' -e 's/^compute time [0-9]+/compute time X/' -e 's/_(date|time|time_ms)="[^"]*"/_\1="X"/g' \
    -e 's/^Runtime: .*/Runtime: X/'
}

# run_both <label> <command>: runs the command text from examples/ with each executable as $exe,
# its output folder as $out and the side (reference or candidate) as $side; keeps the console
# text and the files in $work/<side>/<label>.
run_both() {
  local label=$1
  shift
  for side in reference candidate; do
    local exe=${!side}
    # Both sides write to the same folder: the Jmol scripts name their files by absolute path.
    rm -rf "$work/run"
    mkdir -p "$work/run" "$work/$side"
    (cd "$root/examples" && exe=$exe out="$work/run" eval "$@") 2>&1 | strip_times > "$work/run/console.txt"
    mv "$work/run" "$work/$side/$label"
    # Structures load in parallel, so their progress lines come in any order.
    grep -E '^(Finished parsing|Parsing) ' "$work/$side/$label/console.txt" | sort > "$work/$side/$label/loading.txt" || true
    sed -i -E '/^(Finished parsing|Parsing) /d' "$work/$side/$label/console.txt"
  done
}

echo "pairwise: the golden pairs"
n=0
tail -n +2 "$root/tests/data/expected/pairs.tsv" | while IFS=$'\t' read -r pdb1 chains1 pdb2 chains2 extra _; do
  n=$((n + 1))
  flag=""
  [ "$extra" = 1 ] && flag="-s"
  run_both "pair$n" '"$exe" -p '"$flag"' --p-input-pdb1 '"$pdb1"' --p-input-3dna1 '"${pdb1%.pdb}.out"' \
    --p-input-chain1 '"$chains1"' --p-input-pdb2 '"$pdb2"' --p-input-3dna2 '"${pdb2%.pdb}.out"' \
    --p-input-chain2 '"$chains2"' --p-output-path "$out" --p-output-file-prefix pair --p-log-file pair.xml'
done

echo "pairwise: the 16S rRNA against its perturbed copy, both ways"
large=$root/bench/data/large
for order in "4ybb_16S_rRNA_chainA derived_4ybb_16S_perturbed_sigma1.5" \
  "derived_4ybb_16S_perturbed_sigma1.5 4ybb_16S_rRNA_chainA"; do
  read -r one two <<< "$order"
  run_both "large-$one" '"$exe" -p --p-input-pdb1 '"$large/$one.pdb"' --p-input-3dna1 '"$large/$one.out"' \
    --p-input-chain1 A --p-input-pdb2 '"$large/$two.pdb"' --p-input-3dna2 '"$large/$two.out"' \
    --p-input-chain2 A --p-output-path "$out" --p-output-file-prefix pair --p-log-file pair.xml'
done

echo "all-to-all: the 50 bundled structures"
write_all_sets_list "$work/all50.txt"
run_both all50 '"$exe" -t --t-input-file '"$work/all50.txt"

for list in rp01 rp21 solutions; do
  for algo in STANDARD RECALC ALL; do
    [ "$list" = solutions ] && [ "$algo" != STANDARD ] && continue
    for threads in 1 2; do
      label="average-$list-$algo-$threads"
      printf 'Threads: %s\nAlgo: %s\nMean: MIN\n' "$threads" "$algo" > "$work/$label.cfg"
      echo "average: $list $algo, $threads thread(s)"
      run_both "$label" '"$exe" -a -c '"$work/$label.cfg"' --a-input-file sets/'"$list"'.txt \
        --a-output-path "$out" --a-output-file-prefix avg --a-log-file avg.xml --a-align-threshold 4'
      run_both "align-$label" 'cp "$work/$side/'"$label"'/avg.aver" "$work/stored.aver" &&
        "$exe" -l -c '"$work/$label.cfg"' --l-input-file "$work/stored.aver" \
        --l-dataset-file sets/'"$list"'.txt --l-output-path "$out" --l-log-file align.xml'
    done
  done
done

# The XML logs carry dates and run times too.
find "$work" -name '*.xml' -exec sh -c 'for f; do sed -E -i -e "s/_(date|time|time_ms)=\"[^\"]*\"/_\1=\"X\"/g" \
  -e "s/<(time|date|runtime|run_time)>[^<]*</<\1>X</g" "$f"; done' sh {} +

if diff -r "$work/reference" "$work/candidate" > "$work/diff.txt"; then
  echo "identical: $(find "$work/candidate" -type f | wc -l) files"
else
  head -n 40 "$work/diff.txt"
  echo "DIFFERENT" >&2
  exit 1
fi
