#!/bin/bash
# What the assessment metrics (RMSD, TM-score, lDDT, INF, DI) cost.
#
#   bench/metrics.sh [build directory or path/to/zelvanor] [repetitions]
#
# 1. The 16S rRNA of bench/data/large against its perturbed copy (1,533 nucleotides): `compare`
#    with and without the metrics; the metrics' CPU time is the difference (goal: under 0.5 s).
# 2. `score` of the 12 models of bench/score.sh (160 nucleotides, atoms moved by 0.3 to 3.6 A)
#    with and without the metrics (goal: at most 2x the CPU time without).
# CPU time is perf's task clock of the process and its threads; each run is repeated
# `repetitions` times (default 7), alternating, and the medians are reported.
set -euo pipefail

. "$(dirname "$0")/common.sh"
use_executable "${1:-}"
repetitions=${2:-7}
make_work

large="$root/bench/data/large"
make_score_models "$work"

# cpu_seconds <name> <command...>: appends the CPU time of the command to <name>.times.
cpu_seconds() {
  local name=$1
  shift
  perf stat -x, -e task-clock -o "$work/cpu.txt" "$@" > /dev/null 2>&1
  awk -F, '/task-clock/ { print $1 / 1000 }' "$work/cpu.txt" >> "$work/$name.times"
}

for _ in $(seq "$repetitions"); do
  cpu_seconds large "$exe" compare "$large/4ybb_16S_rRNA_chainA.pdb" "$large/derived_4ybb_16S_perturbed_sigma1.5.pdb" \
    --json "$work/large.json"
  cpu_seconds large_without "$exe" compare --no-metrics "$large/4ybb_16S_rRNA_chainA.pdb" \
    "$large/derived_4ybb_16S_perturbed_sigma1.5.pdb"
  cpu_seconds score "$exe" score "$work/reference.pdb" "$work"/model*.pdb --json "$work/score.json"
  cpu_seconds score_without "$exe" score --no-metrics "$work/reference.pdb" "$work"/model*.pdb
done

large_cpu=$(median < "$work/large.times")
large_without=$(median < "$work/large_without.times")
score_cpu=$(median < "$work/score.times")
score_without=$(median < "$work/score_without.times")
/usr/bin/python3 - "$work/large.json" <<'PY'
import json, sys
j = json.load(open(sys.argv[1]))
print("16S pair: rmsd %.3f over %d atoms, tm_score %.4f, lddt %.4f, inf_all %.4f, inf_wc %.4f, inf_nwc %.4f, di %.3f, "
      "distance %.3f" % (j["rmsd"], j["rmsd_atoms"], j["tm_score"], j["lddt"], j["inf_all"], j["inf_wc"], j["inf_nwc"],
                         j["di"], j["distance"]))
PY
echo "16S pair, compare: ${large_cpu}s CPU with the metrics, ${large_without}s without (medians of $repetitions)"
awk -v a="$large_cpu" -v b="$large_without" 'BEGIN { printf "the metrics of the 16S pair: %.3fs CPU (under 0.5 s wanted)\n", a - b }'
echo "score of 12 models of 160 nucleotides: ${score_cpu}s CPU with the metrics, ${score_without}s without"
awk -v a="$score_cpu" -v b="$score_without" 'BEGIN { printf "with / without: %.2f (at most 2 wanted)\n", a / b }'
