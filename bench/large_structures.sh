#!/usr/bin/env bash
# How the time and memory of a run grow with the size of a structure. Builds single chains of
# 1, 2, 4 and 13 copies of the 16S rRNA of bench/data/large (1,533 to 19,929 nucleotides; each
# copy moved 300 A along x, so that copies do not touch, and the residues numbered from 1), as
# mmCIF, since PDB's four-column residue number cannot count past 9999; the same from the
# perturbed copy of the 16S. Then, for each size:
#   - annotate: `--annotate` of the chain (built-in annotation, from reading to the written file);
#   - self: the chain compared with itself (`-p`, the 3DNA files being the annotations just made);
#   - perturbed: the chain compared with the perturbed chain of the same size.
# Each figure is the median of REPEATS runs (default 3; 1 for the largest size unless
# LARGEST_REPEATS is given) of a whole process: CPU time (user + system) and peak resident memory,
# which on a shared machine mean more than wall time. SIZES picks copy counts (default "1 2 4 13").
#
# usage: bench/large_structures.sh [build-dir or executable]
set -euo pipefail

. "$(dirname "$0")/common.sh"
check_arguments 0 1 "[build-dir or executable]" $#
use_executable "${1:-}"
repeats=${REPEATS:-3}
largest_repeats=${LARGEST_REPEATS:-1}
sizes=${SIZES:-"1 2 4 13"}
large="$root/bench/data/large"
make_work

# copies <count> <pdb file> <mmCIF file>: the chain of that many copies.
copies() {
  { echo data_chain; atom_rows "$1" 1 same "$2"; } > "$3"
}

# measure <label> <runs> <command...>: prints the label, the median CPU time and the median peak memory.
measure() {
  local label=$1 runs=$2 r
  shift 2
  : > "$work/cpu.txt"
  : > "$work/rss.txt"
  for ((r = 0; r < runs; ++r)); do
    /usr/bin/time -f "%U %S %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" || {
      cat "$work/stderr.txt" >&2
      echo "$label failed" >&2
      exit 1
    }
    read -r user system rss < "$work/time.txt"
    awk -v user="$user" -v sys="$system" 'BEGIN { print user + sys }' >> "$work/cpu.txt"
    echo "$rss" >> "$work/rss.txt"
  done
  printf '%-10s %8.2f s %8.0f MB\n' "$label" "$(median < "$work/cpu.txt")" "$(median < "$work/rss.txt" | awk '{ print $1 / 1024 }')"
}

printf '%-12s %-10s %10s %11s\n' nucleotides run "CPU time" "peak memory"
for count in $sizes; do
  chain="$work/chain$count.cif"
  perturbed="$work/perturbed$count.cif"
  copies "$count" "$large/4ybb_16S_rRNA_chainA.pdb" "$chain"
  copies "$count" "$large/derived_4ybb_16S_perturbed_sigma1.5.pdb" "$perturbed"
  "$exe" --annotate "$chain" --annotate-output "$work/chain$count.out" > /dev/null
  "$exe" --annotate "$perturbed" --annotate-output "$work/perturbed$count.out" > /dev/null
  nucleotides=$((count * 1533))
  runs=$repeats
  [ "$count" = "${sizes##* }" ] && [ "$count" -gt 4 ] && runs=$largest_repeats
  pair=("$exe" -p --p-input-pdb1 "$chain" --p-input-3dna1 "$work/chain$count.out" --p-input-chain1 A
    --p-input-chain2 A --p-output-path "$work/out" --p-output-file-prefix pair)
  mkdir -p "$work/out"
  printf '%-12s ' "$nucleotides"
  measure annotate "$runs" "$exe" --annotate "$chain" --annotate-output "$work/annotation.out"
  printf '%-12s ' ""
  measure self "$runs" "${pair[@]}" --p-input-pdb2 "$chain" --p-input-3dna2 "$work/chain$count.out"
  printf '%-12s ' ""
  measure perturbed "$runs" "${pair[@]}" --p-input-pdb2 "$perturbed" --p-input-3dna2 "$work/perturbed$count.out"
done
