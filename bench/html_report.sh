#!/bin/bash
# What --html adds to `zelvanor score` of 12 models of 160 nucleotides (the models of
# bench/score.sh): the wall time of the run with and without the report, alternating, medians of
# `repetitions` runs (default 9), and the report's size. The report should add less than 0.2 s
# and stay under 3 MB.
#
#   bench/html_report.sh [build directory or path/to/zelvanor] [repetitions]
set -euo pipefail

. "$(dirname "$0")/common.sh"
use_executable "${1:-}"
repetitions=${2:-9}
make_work
make_score_models "$work"

# seconds <name> <command...>: appends the wall time of the command to <name>.times.
seconds() {
  local name=$1
  shift
  local start=${EPOCHREALTIME/./}
  "$@" > /dev/null
  local end=${EPOCHREALTIME/./}
  awk -v t="$(( end - start ))" 'BEGIN { printf "%.4f\n", t / 1e6 }' >> "$work/$name.times"
}

for _ in $(seq "$repetitions"); do
  seconds plain "$exe" score "$work/reference.pdb" "$work"/model*.pdb --json "$work/score.json"
  seconds html "$exe" score "$work/reference.pdb" "$work"/model*.pdb --json "$work/score.json" --html "$work/report.html"
done

plain=$(median < "$work/plain.times")
html=$(median < "$work/html.times")
size=$(stat -c %s "$work/report.html")
echo "score of 12 models of 160 nucleotides: ${plain}s without --html, ${html}s with it (wall, medians of $repetitions)"
awk -v a="$plain" -v b="$html" -v s="$size" 'BEGIN {
  printf "the report adds %.3f s (less than 0.2 s wanted); it is %.2f MB (under 3 MB wanted)\n", b - a, s / 1e6 }'
