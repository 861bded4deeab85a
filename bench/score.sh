#!/bin/bash
# `zelvanor score` of 12 models of 160 nucleotides against their reference, against the same
# comparisons run as a -t list: the first row of the 13-structure list (--t-shard 1/13), which
# loads the same 13 structures and compares the reference with itself and with every model.
#
#   bench/score.sh [build directory or path/to/zelvanor] [repetitions]
#
# The models are made here: the first 160 nucleotides of the 16S rRNA of bench/data/large with
# every atom moved by a Gaussian of 0.3 to 3.6 A (one sigma per model, fixed seeds). Both runs use
# the built-in annotation and both cores. Each runs `repetitions` times (default 7), alternating;
# the CPU time of each (perf's task clock) is reported as the median, with the ratio score / -t;
# score must add at most 10 %. A third run scores the reference as a 13th model as well, which
# makes exactly the 13 comparisons of the list's row. The distances must be those of -t, bit for
# bit. score runs without the assessment metrics (--no-metrics), which -t does not compute;
# bench/metrics.sh measures what they add.
set -euo pipefail

. "$(dirname "$0")/common.sh"
use_executable "${1:-}"
repetitions=${2:-7}
make_work

make_score_models "$work"
nucleotides=$(grep -c " C4' " "$work/reference.pdb")
{
  for f in reference $(seq -f 'model%02g' 1 12); do printf '%s\n-\nA\n\n' "$work/$f.pdb"; done
} | sed '$d' > "$work/list.txt"

# cpu_seconds <name> <command...>: appends the CPU time of the command (perf's task clock of the
# process and its threads, seconds) to <name>.times and its CPU time over its wall time (above 1
# when it used both cores) to <name>.use.
cpu_seconds() {
  local name=$1
  shift
  local start=${EPOCHREALTIME/./}
  perf stat -x, -e task-clock -o "$work/cpu.txt" "$@" > /dev/null 2>&1
  local end=${EPOCHREALTIME/./}
  local cpu
  cpu=$(awk -F, '/task-clock/ { print $1 / 1000 }' "$work/cpu.txt")
  echo "$cpu" >> "$work/$name.times"
  awk -v c="$cpu" -v w="$(( end - start ))" 'BEGIN { printf "%.2f\n", c / (w / 1e6) }' >> "$work/$name.use"
}

for _ in $(seq "$repetitions"); do
  cpu_seconds score "$exe" score --no-metrics "$work/reference.pdb" "$work"/model*.pdb --json "$work/score.json"
  cpu_seconds list "$exe" -t --t-input-file "$work/list.txt" --t-shard 1/13 --t-block-file "$work/block.json"
  # The reference as a model as well: exactly the 13 comparisons of the list's first row.
  cpu_seconds score13 "$exe" score --no-metrics "$work/reference.pdb" "$work/reference.pdb" "$work"/model*.pdb
done

# The same distances both ways, bit for bit: row 1 of the block holds d(reference, model k) in
# column k + 1.
/usr/bin/python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
score = {row["model"]: row["distance"] for row in json.load(open(work + "/score.json"))["models"]}
row = json.load(open(work + "/block.json"))["rows"][0]["distances"]
for k in range(12):
    model = "%s/model%02d.pdb" % (work, k + 1)
    if score[model] != row[k + 1]:
        sys.exit("distance of %s: score %r, -t %r" % (model, score[model], row[k + 1]))
PY
score_cpu=$(median < "$work/score.times")
list_cpu=$(median < "$work/list.times")
score13_cpu=$(median < "$work/score13.times")
echo "score of 12 models of $nucleotides nucleotides: ${score_cpu}s CPU, CPU/wall $(median < "$work/score.use") (medians of $repetitions)"
echo "the -t list's first row (the reference with itself and the 12 models): ${list_cpu}s CPU, CPU/wall $(median < "$work/list.use")"
echo "score with the reference as a 13th model (the same 13 comparisons): ${score13_cpu}s CPU"
awk -v a="$score_cpu" -v b="$list_cpu" -v c="$score13_cpu" 'BEGIN {
  printf "score / list: %.3f; score of the same 13 / list: %.3f (at most 1.10 wanted)\n", a / b, c / b }'
