# A single-node Slurm cluster of its own, on localhost, for a test: munged,
# slurmctld and slurmd with their configuration, keys, state and logs in one folder,
# on ports that are free. Source it, then
#
#   cluster_start FOLDER   starts all three; fails with a daemon's own log when it
#                          does not come up
#   cluster_stop           ends every job and daemon; safe to call at any point
#
# and run Slurm's commands with SLURM_CONF, which cluster_start exports. Bounds of
# the waits are stretched by ORVELLE_TIME_SCALE, as the other tests' are.

cluster_dir=
cluster_node=orvellenode

cluster_fail() {
  echo "FAIL: $1" >&2
  if [ -n "${2:-}" ] && [ -f "$2" ]; then
    echo "---- $2" >&2
    tail -n 60 "$2" >&2
  fi
  exit 1
}

cluster_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Seconds for a wait, stretched by ORVELLE_TIME_SCALE.
cluster_bound() {
  python3 -c "import os, math; print(math.ceil($1 * float(os.environ.get('ORVELLE_TIME_SCALE') or 1)))"
}

# Runs the command until it succeeds, for at most the given seconds.
cluster_wait_for() {
  local seconds
  seconds=$(cluster_bound "$1")
  shift
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.5
  done
}

cluster_write_config() {
  local user
  user=$(id -un)
  cat >"$cluster_dir/slurm.conf" <<CONF
ClusterName=orvelletest
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$(cluster_free_port)
SlurmdPort=$(cluster_free_port)
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$cluster_dir/munge/socket
CredType=cred/munge
StateSaveLocation=$cluster_dir/state
SlurmdSpoolDir=$cluster_dir/spool
SlurmctldPidFile=$cluster_dir/slurmctld.pid
SlurmdPidFile=$cluster_dir/slurmd.pid
SlurmctldLogFile=$cluster_dir/slurmctld.log
SlurmdLogFile=$cluster_dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
MinJobAge=3600
NodeName=$cluster_node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=1000 State=UNKNOWN
PartitionName=sweep Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
}

cluster_start_munge() {
  local munge=$cluster_dir/munge
  mkdir -p "$munge"
  chmod 700 "$munge"
  head -c 1024 /dev/urandom >"$munge/munge.key"
  chmod 400 "$munge/munge.key"
  munged --force --key-file="$munge/munge.key" --socket="$munge/socket" --pid-file="$munge/munged.pid" \
    --log-file="$munge/munged.log" --seed-file="$munge/seed" ||
    cluster_fail "munged did not start" "$munge/munged.log"
  cluster_wait_for 10 sh -c "munge -n -S '$munge/socket' | unmunge -S '$munge/socket'" ||
    cluster_fail "munged does not answer" "$munge/munged.log"
}

cluster_node_is_idle() {
  [ "$(sinfo -h -n "$cluster_node" -o %T)" = idle ]
}

cluster_start() {
  cluster_dir=$1
  mkdir -p "$cluster_dir/state" "$cluster_dir/spool"
  cluster_write_config
  export SLURM_CONF=$cluster_dir/slurm.conf
  cluster_start_munge
  slurmctld -f "$SLURM_CONF" || cluster_fail "slurmctld did not start" "$cluster_dir/slurmctld.log"
  cluster_wait_for 30 scontrol ping || cluster_fail "slurmctld does not answer" "$cluster_dir/slurmctld.log"
  slurmd -f "$SLURM_CONF" -N "$cluster_node" || cluster_fail "slurmd did not start" "$cluster_dir/slurmd.log"
  cluster_wait_for 60 cluster_node_is_idle || cluster_fail "the node did not become idle" "$cluster_dir/slurmd.log"
}

# Ends a daemon by its pid file and waits for it, at most a few seconds.
cluster_end_daemon() {
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

cluster_stop() {
  [ -n "$cluster_dir" ] || return 0
  if [ -f "$cluster_dir/slurmctld.pid" ]; then
    scancel --full --quiet --partition=sweep 2>/dev/null || true
  fi
  cluster_end_daemon "$cluster_dir/slurmd.pid"
  cluster_end_daemon "$cluster_dir/slurmctld.pid"
  cluster_end_daemon "$cluster_dir/munge/munged.pid"
}
