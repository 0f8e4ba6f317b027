#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One shard of a Cipher Desk Enigma search per task of a Slurm job array:
#
#   sbatch --array=1-N enigma-break.sbatch OUTDIR -- <enigma break options and text>
#
# Task K (SLURM_ARRAY_TASK_ID) runs `cipherdesk-cli enigma break --shard K/N
# --explain=json` with N from SLURM_ARRAY_TASK_COUNT and as many threads as
# SLURM_CPUS_PER_TASK, and writes OUTDIR/shard-K.json: the file appears only once its shard
# has finished. A failed task is simply run again, `sbatch --array=K enigma-break.sbatch
# OUTDIR -- <the same options>` (N is then read from OUTDIR/shards, which the first run
# wrote). The answer: `cipherdesk-cli enigma merge OUTDIR/shard-*.json`.
# The tool is cipherdesk-cli from PATH, or $CIPHERDESK_CLI when set.
#SBATCH --job-name=enigma-break
#SBATCH --cpus-per-task=1
#SBATCH --output=enigma-break-%A_%a.log
set -euo pipefail

usage() {
  echo "usage: sbatch --array=1-N enigma-break.sbatch OUTDIR -- <enigma break options>" >&2
  exit 2
}
[ $# -ge 2 ] && [ "$2" = "--" ] || usage
outdir=$1
shift 2
k=${SLURM_ARRAY_TASK_ID:-}
count=${SLURM_ARRAY_TASK_COUNT:-}
[ -n "$k" ] && [ -n "$count" ] || {
  echo "enigma-break.sbatch: not a task of a job array (sbatch --array=1-N)" >&2
  exit 2
}
mkdir -p "$outdir"

# N: the array's size on the first run; a later run of fewer tasks (a failed one again)
# keeps the N that the first run wrote down.
n=$count
if [ -s "$outdir/shards" ]; then
  recorded=$(cat "$outdir/shards")
  if [ "$count" -gt 1 ] && [ "$count" != "$recorded" ]; then
    echo "enigma-break.sbatch: $outdir holds a search of $recorded shards, not $count" >&2
    exit 2
  fi
  n=$recorded
else
  tmp=$(mktemp "$outdir/.shards.XXXXXX")
  echo "$count" > "$tmp"
  mv -f "$tmp" "$outdir/shards"
fi
if [ "$k" -lt 1 ] || [ "$k" -gt "$n" ]; then
  echo "enigma-break.sbatch: task $k is not a shard of 1 to $n" >&2
  exit 2
fi

tool=${CIPHERDESK_CLI:-cipherdesk-cli}
partial=$(mktemp "$outdir/.shard-$k.XXXXXX")
trap 'rm -f "$partial"' EXIT
status=0
"$tool" enigma break --shard "$k/$n" --threads "${SLURM_CPUS_PER_TASK:-1}" --explain=json "$@" \
  > "$partial" || status=$?
if [ "$status" != 0 ]; then
  echo "enigma-break.sbatch: shard $k/$n ended with status $status; run it again with" \
    "sbatch --array=$k" >&2
  exit "$status"
fi
mv -f "$partial" "$outdir/shard-$k.json"
