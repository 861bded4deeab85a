#!/usr/bin/env bash
# Checks that every bundled structure gives the same results whatever form it is read in, and
# times reading the 16S rRNA in each form.
#
# Every structure of examples/puzzles and bench/data/large is converted with `gemmi convert`
# (Debian package gemmi) to mmCIF, mmCIF.gz and PDB.gz. For every form:
#   - the all-to-all matrix of every set of examples/sets is printed and compared with the one
#     of the PDB originals;
#   - every solution is compared with each of its models (`zelvanor -p`), and the printed
#     distance, the two written PDB files and the XML log (input paths removed) are compared
#     with those of the PDB originals;
#   - the 16S rRNA is compared with its perturbed copy in the same way.
# Then reading the 16S rRNA is timed: whole pairwise runs of the 16S against its perturbed copy,
# both given in one form and both cut to residues 1-20 by ranges (applied after the whole file
# is read); best of REPEATS (default 5) runs per form. When the benchmarks are built, reading
# alone is timed as well (zelvanor_read_timing: median of 15 reads of each form, in turn).
#
# usage: bench/formats.sh <build-dir>
set -euo pipefail

. "$(dirname "$0")/common.sh"
check_arguments 1 "" "<build-dir>" $#
use_build "$1"
repeats=${REPEATS:-5}
large="$root/bench/data/large"
if ! command -v gemmi > /dev/null; then
  echo "gemmi not found; install the Debian package gemmi (scripts/bootstrap does)" >&2
  exit 1
fi

make_work
forms=(cif cif.gz pdb.gz)

# The converted copies keep the folder layout of examples/, so set files work unchanged.
convert() {
  local source=$1 target_stem=$2
  mkdir -p "$(dirname "$target_stem")"
  gemmi convert "$source" "$target_stem.cif"
  gzip -c -n "$target_stem.cif" > "$target_stem.cif.gz"
  gzip -c -n "$source" > "$target_stem.pdb.gz"
}

count=0
for pdb in "$root"/examples/puzzles/*/*.pdb "$large"/*.pdb; do
  relative=${pdb#"$root"/}
  convert "$pdb" "$work/${relative%.pdb}"
  count=$((count + 1))
done
echo "converted $count structures to ${forms[*]}"

failures=0
report() {
  echo "DIFFERENT: $1" >&2
  failures=$((failures + 1))
}

# A set file with every PDB path pointing at the converted copy of the given form.
rewrite_set() {
  local set=$1 form=$2
  awk -v work="$work/examples/" -v form="$form" '
    NF && /\.pdb$/ { sub(/\.pdb$/, "." form); print work $0; next }
    NF && /\.out$/ { print "'"$root"'/examples/" $0; next }
    { print }' "$set"
}

for set in "$root"/examples/sets/*.txt; do
  # The progress lines name the input paths; the matrix itself must be the same.
  (cd "$root/examples" && "$exe" -t --t-input-file "$set") | grep -v -e 'arsing ' -e ' time: ' > "$work/matrix.pdb.txt"
  for form in "${forms[@]}"; do
    rewrite_set "$set" "$form" > "$work/set.txt"
    "$exe" -t --t-input-file "$work/set.txt" | grep -v -e 'arsing ' -e ' time: ' > "$work/matrix.$form.txt"
    cmp -s "$work/matrix.pdb.txt" "$work/matrix.$form.txt" || report "all-to-all of $(basename "$set") as $form"
  done
done
echo "all-to-all matrices of $(ls "$root"/examples/sets/*.txt | wc -l) sets compared"

# Runs one pairwise comparison into folder $1 and keeps what does not depend on the input names.
pairwise() {
  local out=$1 pdb1=$2 dna1=$3 chains1=$4 pdb2=$5 dna2=$6 chains2=$7
  mkdir -p "$out"
  "$exe" -p --p-input-pdb1 "$pdb1" --p-input-3dna1 "$dna1" --p-input-chain1 "$chains1" \
    --p-input-pdb2 "$pdb2" --p-input-3dna2 "$dna2" --p-input-chain2 "$chains2" \
    --p-output-path "$out" --p-output-file-prefix pair --p-log-file pair.xml | grep -v '^Starting matching' > "$out/console.txt"
  grep -v -e 'path=' -e '<time' -e 'id1=' -e 'id2=' "$out/pair.xml" > "$out/log.txt" || true
  rm "$out/pair.xml"
  # The Jmol script names the output folder, which differs per form.
  sed "s|$out/||" "$out/pair.jmol" > "$out/jmol.txt"
  rm "$out/pair.jmol"
}

pairs=0
compare_pair() {
  local pdb1=$1 dna1=$2 chains1=$3 pdb2=$4 dna2=$5 chains2=$6
  pairwise "$work/run/pdb" "$root/$pdb1" "$root/$dna1" "$chains1" "$root/$pdb2" "$root/$dna2" "$chains2"
  for form in "${forms[@]}"; do
    pairwise "$work/run/$form" "$work/${pdb1%.pdb}.$form" "$root/$dna1" "$chains1" \
      "$work/${pdb2%.pdb}.$form" "$root/$dna2" "$chains2"
    diff -r "$work/run/pdb" "$work/run/$form" > /dev/null || report "pairwise $pdb1 / $pdb2 as $form"
  done
  rm -rf "$work/run"
  pairs=$((pairs + 1))
}

while read -r s_pdb s_dna s_chains m_pdb m_dna m_chains; do
  compare_pair "examples/$s_pdb" "examples/$s_dna" "$s_chains" "examples/$m_pdb" "examples/$m_dna" "$m_chains"
done < <(solution_model_pairs)
large_rel=${large#"$root"/}
compare_pair "$large_rel/4ybb_16S_rRNA_chainA.pdb" "$large_rel/4ybb_16S_rRNA_chainA.out" A \
  "$large_rel/derived_4ybb_16S_perturbed_sigma1.5.pdb" "$large_rel/derived_4ybb_16S_perturbed_sigma1.5.out" A
echo "$pairs pairwise comparisons compared (console, written PDB files, XML log)"

if [ "$failures" -gt 0 ]; then
  echo "$failures comparisons differ" >&2
  exit 1
fi
echo "all results identical in every form"

# Best wall time of a whole pairwise run of the 16S pair given in one form.
best_time() {
  local form=$1 best=
  local first="$work/$large_rel/4ybb_16S_rRNA_chainA.$form"
  local second="$work/$large_rel/derived_4ybb_16S_perturbed_sigma1.5.$form"
  if [ "$form" = pdb ]; then
    first="$large/4ybb_16S_rRNA_chainA.pdb"
    second="$large/derived_4ybb_16S_perturbed_sigma1.5.pdb"
  fi
  for ((r = 0; r < repeats; ++r)); do
    local start=${EPOCHREALTIME/./}
    "$exe" -p --p-input-pdb1 "$first" --p-input-3dna1 "$large/4ybb_16S_rRNA_chainA.out" --p-input-chain1 A \
      --p-input-pdb2 "$second" --p-input-3dna2 "$large/derived_4ybb_16S_perturbed_sigma1.5.out" --p-input-chain2 A \
      --p-ranges1 A-1:A-20 --p-ranges2 A-1:A-20 --p-output-path "$work" --p-output-file-prefix timing > /dev/null 2>&1
    local elapsed=$((${EPOCHREALTIME/./} - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.3f", us / 1e6 }'
}

echo "16S rRNA pair (1533 nt each, 32908 atoms each), pairwise run of residues 1-20 after reading both whole files, best of $repeats:"
for form in pdb cif cif.gz pdb.gz; do
  printf '  %-7s %s s\n' "$form" "$(best_time "$form")"
done

# Reading alone, the four forms in turn in one process (zelvanor_read_timing, built with the
# benchmarks).
reader="$build/bench/zelvanor_read_timing"
if [ -x "$reader" ]; then
  echo "reading the 16S rRNA alone, each form read in turn:"
  (cd "$work/$large_rel" && cp "$large/4ybb_16S_rRNA_chainA.pdb" . &&
    REPEATS=15 "$reader" 4ybb_16S_rRNA_chainA.pdb 4ybb_16S_rRNA_chainA.cif 4ybb_16S_rRNA_chainA.cif.gz \
      4ybb_16S_rRNA_chainA.pdb.gz) | sed 's/^/  /'
fi
