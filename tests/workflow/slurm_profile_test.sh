#!/usr/bin/env bash
# The Slurm profile, unchanged, with an sbatch that runs each job script at once on this
# machine: the workflow must still give the matrix rows of an unsharded run. It takes about
# 30 s (Snakemake looks at cluster jobs every 10 s), so CI runs it as a step of its own.
# Usage: slurm_profile_test.sh ZELVANOR REPOSITORY. Exit 77 (skipped) without snakemake.
set -euo pipefail
zelvanor=$(realpath "$1")
repository=$(realpath "$2")
if ! command -v snakemake >/dev/null; then
  echo "snakemake is not installed"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
cat >"$scratch/bin/sbatch" <<'SBATCH'
#!/usr/bin/env bash
# Stands in for sbatch --parsable: starts the job script in the background, prints a job id.
output=slurm-%j.out
for argument in "$@"; do
  case $argument in --output=*) output=${argument#--output=} ;; esac
done
jobscript=${!#}
id=$$
bash "$jobscript" >"${output//%j/$id}" 2>&1 </dev/null &
echo "$id"
SBATCH
chmod +x "$scratch/bin/sbatch"
ln -s "$repository/examples" "$scratch/examples"

(cd "$repository/examples" && "$zelvanor" -t --t-input-file sets/solutions.txt) | grep ';$' >"$scratch/expected.txt"
[ "$(wc -l <"$scratch/expected.txt")" -eq 10 ]

if ! (cd "$scratch" && PATH="$scratch/bin:$PATH" snakemake -s "$repository/workflow/Snakefile" \
  --profile "$repository/workflow/profiles/slurm" --latency-wait 5 \
  --config list=sets/solutions.txt base=examples shards=3 zelvanor="$zelvanor" out=results \
  >"$scratch/snakemake.log" 2>&1); then
  cat "$scratch/snakemake.log"
  exit 1
fi
# Every job went through sbatch and wrote its Slurm log.
[ "$(ls "$scratch"/results/logs/slurm/shard-*.out | wc -l)" -eq 3 ]
ls "$scratch"/results/logs/slurm/merge-*.out >/dev/null
cmp "$scratch/expected.txt" "$scratch/results/matrix.txt"
echo "the workflow's matrix through the Slurm profile equals the unsharded run's"
