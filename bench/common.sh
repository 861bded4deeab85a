# shellcheck shell=sh
# Shared by the benchmark scripts, which source it: argument checks, the executable to run, a
# scratch folder removed on exit, and the structures of the bundled set files. Plain POSIX shell,
# so that the sh scripts can source it as well as the bash ones.

root=$(cd "$(dirname "$0")/.." && pwd)

# check_arguments <least> <most or ""> <usage> <count>: the usage line and status 2 unless the
# script got between least and most arguments.
check_arguments() {
  if [ "$4" -lt "$1" ] || { [ -n "$2" ] && [ "$4" -gt "$2" ]; }; then
    echo "usage: $0 $3" >&2
    exit 2
  fi
}

# use_build <build-dir>: build and exe for the zelvanor of a build folder, which must exist.
use_build() {
  build=$(cd "$1" && pwd)
  exe="$build/zelvanor"
  if [ ! -x "$exe" ]; then
    echo "$exe not found; build first" >&2
    exit 1
  fi
}

# use_executable [build-dir or executable]: exe, an absolute path (default: build/zelvanor).
use_executable() {
  exe=${1:-"$root/build"}
  [ -d "$exe" ] && exe="$exe/zelvanor"
  case $exe in /*) ;; *) exe="$(pwd)/$exe" ;; esac
}

# make_work: work, a new scratch folder removed when the script ends.
make_work() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# The structures of a set file: "pdb dna chains" per line (paths relative to examples/).
read_set() {
  awk 'NF { lines[n++] = $0 } END { for (i = 0; i + 2 < n; i += 3) print lines[i], lines[i + 1], lines[i + 2] }' "$1"
}

# Every puzzle's solution with each of its models: "pdb dna chains pdb dna chains" per line.
solution_model_pairs() {
  for set in "$root"/examples/sets/rp*.txt; do
    solution=$(read_set "$set" | grep '_solution_' | head -n 1)
    read_set "$set" | grep -v '_solution_' | while read -r model; do echo "$solution $model"; done
  done
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[n++] = $1 } END { if (n) print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'; }

# write_all_sets_list <file>: one list of the 50 structures of every puzzle's set file. The set
# files end without a blank line: one goes between them, or groups would run together.
write_all_sets_list() {
  awk 'FNR == 1 && NR > 1 { print "" } { print }' "$root"/examples/sets/rp*.txt | cat -s > "$1"
}

# make_score_models <dir>: the reference and the 12 models of the score benchmarks in dir
# (reference.pdb, model01.pdb ... model12.pdb): the first 160 nucleotides of the 16S rRNA of
# bench/data/large, every atom of model k moved by a Gaussian of sigma 0.3 k A (fixed seeds).
make_score_models() {
  /usr/bin/python3 - "$root/bench/data/large/4ybb_16S_rRNA_chainA.pdb" "$1" <<'PY'
import sys
import numpy as np
source, work = sys.argv[1], sys.argv[2]
lines = [l for l in open(source) if l.startswith(("ATOM  ", "HETATM")) and int(l[22:26]) <= 161]
open(work + "/reference.pdb", "w").write("".join(lines) + "END\n")
for k in range(12):
    rng = np.random.default_rng(1000 + k)
    sigma = 0.3 * (k + 1)
    out = []
    for l in lines:
        x, y, z = (float(l[30:38]), float(l[38:46]), float(l[46:54])) + rng.normal(0.0, sigma, 3)
        out.append(l[:30] + "%8.3f%8.3f%8.3f" % (x, y, z) + l[54:])
    open(work + "/model%02d.pdb" % (k + 1), "w").write("".join(out) + "END\n")
PY
}

# atom_rows <copies> <first residue number> <model numbering: same|each> <pdb file>: the mmCIF
# _atom_site loop of that many copies of the file's atoms in one chain A (each copy 300 A further
# along x), residues numbered on from the first number, every atom of model 1 or of a model of its own.
atom_rows() {
  local files=() k
  for ((k = 0; k < $1; ++k)); do files+=("shift=$((k * 300))" "$4"); done
  awk -v first="$2" -v models="$3" '
    BEGIN {
      print "loop_"
      n = split("id type_symbol label_atom_id label_alt_id label_comp_id label_asym_id label_entity_id " \
                "label_seq_id pdbx_PDB_ins_code Cartn_x Cartn_y Cartn_z occupancy B_iso_or_equiv auth_seq_id " \
                "auth_asym_id pdbx_PDB_model_num", item, " ")
      for (k = 1; k <= n; ++k) print "_atom_site." item[k]
      residue = first - 1
    }
    FNR == 1 { key = "" }
    /^(ATOM  |HETATM)/ {
      k = substr($0, 18, 10)
      if (k != key) { key = k; ++residue }
      name = substr($0, 13, 4); gsub(/ /, "", name)
      if (name ~ /'"'"'/) name = "\"" name "\""
      comp = substr($0, 18, 3); gsub(/ /, "", comp)
      element = substr($0, 77, 2); gsub(/ /, "", element)
      ++atoms
      printf "%d %s %s . %s A 1 %d ? %.3f %.3f %.3f 1 0 %d A %d\n", atoms, element, name, comp, residue,
        substr($0, 31, 8) + shift, substr($0, 39, 8), substr($0, 47, 8), residue, models == "each" ? atoms : 1
    }' "${files[@]}"
}
