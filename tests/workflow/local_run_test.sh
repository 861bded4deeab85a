#!/usr/bin/env bash
# The Snakemake workflow run on this machine with 2 cores, 3 shards, over the bundled
# solutions (one of them listed with "-" for its 3DNA file, so annotated by zelvanor itself),
# must give byte for byte the matrix rows and the table of an unsharded run.
# Usage: local_run_test.sh ZELVANOR REPOSITORY. Exit 77 (skipped) without snakemake.
set -euo pipefail
zelvanor=$1
repository=$2
if ! command -v snakemake >/dev/null; then
  echo "snakemake is not installed"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The list's paths are relative to the base folder data/, which holds the bundled structures;
# the workflow runs in another folder and reaches data/ through a relative base.
mkdir "$scratch/data"
ln -s "$repository/examples/puzzles" "$scratch/data/puzzles"
awk 'NR == 2 { print "-"; next } { print }' "$repository/examples/sets/solutions.txt" >"$scratch/data/list.txt"
[ "$(sed -n 2p "$scratch/data/list.txt")" = - ]

(cd "$scratch/data" && "$zelvanor" -t --t-input-file list.txt --tsv "$scratch/expected.tsv") |
  grep ';$' >"$scratch/expected.txt"
[ "$(wc -l <"$scratch/expected.txt")" -eq 10 ]

if ! snakemake -s "$repository/workflow/Snakefile" --directory "$scratch" --cores 2 \
  --config list=list.txt base=data shards=3 zelvanor="$zelvanor" out=results \
  >"$scratch/snakemake.log" 2>&1; then
  cat "$scratch/snakemake.log"
  exit 1
fi
ls "$scratch"/results/blocks/{1,2,3}.json >/dev/null
cmp "$scratch/expected.txt" "$scratch/results/matrix.txt"
cmp "$scratch/expected.tsv" "$scratch/results/matrix.tsv"
[ -s "$scratch/results/matrix.json" ] && [ -s "$scratch/results/matrix.svg" ]
echo "the workflow's matrix equals the unsharded run's"
