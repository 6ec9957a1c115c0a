#!/bin/bash
# A one-node SLURM cluster for the tests, with Debian's munged, slurmctld and
# slurmd: every file it needs or leaves (configuration, key, state, spool,
# logs, pid files, sockets) is in one folder, nothing of the system is used,
# and it is stopped by the process ids it noted at its start.
#
#   slurm-cluster.sh start FOLDER [CPUS]   starts it; prints the SLURM_CONF to use
#   slurm-cluster.sh stop FOLDER           stops its daemons and waits for them
#
# The node offers CPUS cores (default: all of the machine's), and is idle
# when start returns. Ports are free ones of the loopback interface.
set -euo pipefail

command=${1:?start or stop}
folder=$(mkdir -p "${2:?the cluster folder}" && cd "$2" && pwd)

stop() {
  local name pid
  for name in slurmd slurmctld munged; do
    pid=$(cat "$folder/$name.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$folder/$name.pid"
  done
}

if [ "$command" = stop ]; then
  stop
  exit 0
fi

cpus=${3:-$(nproc)}
# Never more than the machine has: a node that declares more is not used.
[ "$cpus" -le "$(nproc)" ] || cpus=$(nproc)
host=$(hostname -s)
freePort() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
mkdir -p "$folder/munge" "$folder/state" "$folder/spool"
chmod 700 "$folder/munge"
if [ ! -f "$folder/munge.key" ]; then
  dd if=/dev/urandom of="$folder/munge.key" bs=1024 count=1 status=none
  chmod 400 "$folder/munge.key"
fi
socket="$folder/munge/munge.socket.2"
/usr/sbin/munged --force --socket="$socket" --key-file="$folder/munge.key" \
  --pid-file="$folder/munged.pid" --log-file="$folder/munged.log" \
  --seed-file="$folder/munged.seed"

cat > "$folder/slurm.conf" <<CONF
ClusterName=pellunortest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
SlurmctldPort=$(freePort)
SlurmdPort=$(freePort)
StateSaveLocation=$folder/state
SlurmdSpoolDir=$folder/spool
SlurmctldPidFile=$folder/slurmctld.pid
SlurmdPidFile=$folder/slurmd.pid
SlurmctldLogFile=$folder/slurmctld.log
SlurmdLogFile=$folder/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/filetxt
JobCompLoc=$folder/jobcomp.txt
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MinJobAge=3600
KillWait=5
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=$host CPUs=$cpus State=UNKNOWN
PartitionName=pellunor Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$folder/slurm.conf"

/usr/sbin/slurmctld -f "$SLURM_CONF" -i
/usr/sbin/slurmd -f "$SLURM_CONF" -N "$host"

# Idle within a minute, even on a loaded machine; else the cluster is stopped.
for _ in $(seq 1 600); do
  if /usr/bin/sinfo -h -N -o %T 2>/dev/null | grep -qx idle; then
    echo "$SLURM_CONF"
    exit 0
  fi
  sleep 0.1
done
echo "slurm-cluster.sh: the node did not become idle; the logs are in $folder" >&2
stop
exit 1
