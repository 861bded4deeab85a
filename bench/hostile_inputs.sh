#!/usr/bin/env bash
# Time and memory of inputs made to be hard on the readers rather than large structures:
#   - short-numbers: an mmCIF file of 50,000 residues of one atom, in five chains of residues
#     numbered 1 to 10,000, for reference;
#   - long-numbers: 50,000 residues of one atom in one chain, numbered from 100,001: six digits,
#     more than a PDB file's four;
#   - models: 200,000 atom rows of the 16S rRNA, each with its own pdbx_PDB_model_num;
#   - blocks: the 16S rRNA as the first data block of an mmCIF file followed by 400,000 small blocks;
#   - gzip: a gzipped PDB file of GZIP_GIB GiB (default 4) of zero bytes, about 4 MB packed per GiB.
# Each file is the first structure of a pairwise run that selects chain Z, which none has: the run
# reads the file whole and ends there with status 1 ("No nucleotide residues found ... chains
# with nucleotides: A"), so that what is measured is the reading. The gzip file ends the run as
# well, since it unpacks to more than the 2048 MiB of the default --gzip-limit. Each line gives
# the wall time, the CPU time (user + system) and the peak resident memory of one whole process,
# its exit status and the last line it wrote on standard error (cut at 100 characters).
# CASES picks cases (default "short-numbers long-numbers models blocks gzip").
#
# usage: bench/hostile_inputs.sh [build-dir or executable]
set -euo pipefail

. "$(dirname "$0")/common.sh"
check_arguments 0 1 "[build-dir or executable]" $#
use_executable "${1:-}"
cases=${CASES:-"short-numbers long-numbers models blocks gzip"}
gzip_gib=${GZIP_GIB:-4}
large="$root/bench/data/large/4ybb_16S_rRNA_chainA.pdb"
make_work
mkdir -p "$work/out"

# measure <label> <command...>
measure() {
  local label=$1 status=0
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" || status=$?
  local wall user system rss
  read -r wall user system rss < <(tail -n 1 "$work/time.txt")
  printf '%-13s %8.2f s %8.2f s %8.0f MB  status %d  %s\n' "$label" "$wall" \
    "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" \
    "$status" "$(grep -v '^Command exited' "$work/stderr.txt" | tail -n 1 | cut -c 1-100)"
}

# pair <first structure> <its 3DNA file> <chains> <second> <its 3DNA file> <chains>: a pairwise run.
pair() {
  command=("$exe" -p --p-input-pdb1 "$1" --p-input-3dna1 "$2" --p-input-chain1 "$3" --p-input-pdb2 "$4"
    --p-input-3dna2 "$5" --p-input-chain2 "$6" --p-output-path "$work/out" --p-output-file-prefix pair)
}

printf '%-13s %10s %10s %11s\n' case "wall time" "CPU time" "peak memory"
for case in $cases; do
  case $case in
    short-numbers | long-numbers)
      file="$work/$case.cif"
      {
        printf 'data_%s\nloop_\n' "$case"
        for item in group_PDB label_atom_id label_comp_id auth_asym_id auth_seq_id Cartn_x Cartn_y Cartn_z; do
          echo "_atom_site.$item"
        done
        awk -v long="$([ "$case" = long-numbers ] && echo 1 || echo 0)" 'BEGIN {
          for (r = 0; r < 50000; ++r)
            printf "ATOM P G %s %d %.3f %.3f %.3f\n", long ? "A" : substr("ABCDE", int(r / 10000) + 1, 1),
              long ? 100001 + r : r % 10000 + 1, (r % 50) * 6.0, int(r / 50) % 50 * 6.0, int(r / 2500) * 6.0
        }'
      } > "$file"
      pair "$file" "" Z "$file" "" A
      measure "$case" "${command[@]}"
      ;;
    models)
      file="$work/models.cif"
      { echo data_models; { atom_rows 7 1 each "$large" || true; } | head -n 200018; } > "$file"
      pair "$file" "" Z "$file" "" A
      measure models "${command[@]}"
      ;;
    blocks)
      file="$work/blocks.cif"
      { echo data_first; atom_rows 1 1 same "$large"; awk 'BEGIN { for (b = 1; b <= 400000; ++b) printf "data_b%d\n_b.v %d\n", b, b }'; } > "$file"
      pair "$file" "" Z "$file" "" A
      measure blocks "${command[@]}"
      ;;
    gzip)
      file="$work/zeros.pdb.gz"
      head -c "$((gzip_gib << 30))" /dev/zero | gzip -1 > "$file"
      other="$root/examples/puzzles/rp01/1_solution_0_rpr"
      pair "$file" "" Z "$other.pdb" "$other.out" AB
      measure gzip "${command[@]}"
      ;;
    *)
      echo "unknown case $case" >&2
      exit 2
      ;;
  esac
done
