#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A real single-node Slurm, started here as root (munged, slurmctld and slurmd with a
# configuration in a temporary folder, talking over loopback only), runs a search of 4
# shards through the shipped job script; their merge must give the whole search's key.
# A failed task run again (sbatch --array=K) keeps its shard count. The daemons are stopped
# whatever happens. Skipped (77) where the packages or root are missing.
set -euo pipefail
source_dir=$1
build_dir=$2
cli="$build_dir/cipherdesk-cli"
script="$source_dir/packaging/slurm/enigma-break.sbatch"

for tool in munged slurmctld slurmd sbatch squeue sinfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (packages slurmctld, slurmd, slurm-client, munge)"
    exit 77
  fi
done
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the Slurm daemons are started as root"
  exit 77
fi

tmp=$(mktemp -d)
pids=()
stop_daemons() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    # Give each a few seconds, then make sure.
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap stop_daemons EXIT
fail() {
  echo "FAIL: $*"
  for log in "$tmp"/*.log; do [ -e "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }; done
  exit 1
}

# munge, with its own key, socket and files.
mkdir -p "$tmp/munge" "$tmp/state" "$tmp/spool" "$tmp/out"
chmod 711 "$tmp/munge"
dd if=/dev/urandom of="$tmp/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$tmp/munge/munge.key"
munged --force --foreground --key-file="$tmp/munge/munge.key" \
  --socket="$tmp/munge/munge.socket" --pid-file="$tmp/munge/munged.pid" \
  --log-file="$tmp/munged.log" --seed-file="$tmp/munge/munge.seed" > "$tmp/munged.out.log" 2>&1 &
pids+=($!)

# Ports picked at random among high ones, so that two runs on one machine do not meet.
port=$((20000 + RANDOM % 20000))
host=$(hostname -s)
cat > "$tmp/slurm.conf" <<CONF
ClusterName=cipherdesk-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/munge/munge.socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
NodeName=cdnode NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=cdnode Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$tmp/slurm.conf"
for _ in $(seq 100); do [ -S "$tmp/munge/munge.socket" ] && break; sleep 0.1; done
slurmctld -D -i -f "$SLURM_CONF" > "$tmp/slurmctld.out.log" 2>&1 &
pids+=($!)
slurmd -D -N cdnode -f "$SLURM_CONF" > "$tmp/slurmd.out.log" 2>&1 &
pids+=($!)
idle=
for _ in $(seq 300); do
  state=$(sinfo -h -n cdnode -o %t 2>/dev/null || true)
  [ "$state" = idle ] && { idle=1; break; }
  sleep 0.1
done
[ -n "$idle" ] || fail "the node did not come up (state: ${state:-none})"

# The 1941 message, its wheel order, rings and plugs given: 17,576 start positions.
cipher="EDPUD NRGYS ZRCXN UYTPO MRMBO FKTBZ REZKM LXLVE FGUEY SIOZV EQMIK UBPMM YLKLT TDEIS \
MDICA GYKUA CTCDO MOHWX MUUIA UBSTS LRNBZ SZWNR FXWFY SSXJZ VIJHI DISHP RKLKA YUPAD TXQSP \
INQMA TLPIF SVKDA SCTAC DPBOP VHJK"
options=(--model I --rotors "II IV V" --rings "02 21 12" --plugs "AV BS CG DL FU HZ IN KM OW RX"
  --seed 3 --text "$cipher")
whole_key=$("$cli" enigma break "${options[@]}" --threads 1 2>&1 >/dev/null)

# Waits until the job leaves the queue.
wait_for() {
  local job=$1
  for _ in $(seq 600); do
    [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  fail "job $job did not finish"
}
export CIPHERDESK_CLI="$cli"
job=$(sbatch --parsable --array=1-4 --output="$tmp/task-%a.log" "$script" "$tmp/out" -- \
  "${options[@]}") || fail "sbatch refused the job array"
wait_for "${job%%;*}"
for k in 1 2 3 4; do
  [ -s "$tmp/out/shard-$k.json" ] || fail "shard $k wrote no file"
done
[ -z "$(find "$tmp/out" -name '.shard-*')" ] || fail "a partial file was left behind"
merged_key=$("$cli" enigma merge "$tmp"/out/shard-*.json 2>&1 >/dev/null)
[ "$merged_key" = "$whole_key" ] || fail "merged key \"$merged_key\", whole \"$whole_key\""

# A failed task run again: shard 2 of 4 still, from the count the first run wrote down.
rm "$tmp/out/shard-2.json"
job=$(sbatch --parsable --array=2 --output="$tmp/task-again.log" "$script" "$tmp/out" -- \
  "${options[@]}") || fail "sbatch refused the task run again"
wait_for "${job%%;*}"
grep -q '"shard":{"k":2,"n":4}' "$tmp/out/shard-2.json" || fail "the task run again is not shard 2/4"
"$cli" enigma merge --explain=json "$tmp"/out/shard-*.json | grep -q '"complete":true' ||
  fail "the merge after the task run again is not complete"
