#!/bin/bash
# A case on several cores and on the cluster, in the real ParaView client on a
# virtual display: "Generate Mesh", 4 cores, "Write Run Script", "Run Case"
# (Debian's decomposePar and Open MPI run the stand-in framework on 4 ranks);
# the monitor follows the log, and the run's solutions, read from the case's
# parts, are time steps of the pipeline. Then "Write Cluster Job" and its
# submission run the same case to its end on the test's SLURM cluster
# (SLURM_CONF), and a second job, cancelled from the panel while it runs,
# leaves no container running.
#
#   client-parallel.sh PLUGIN_DIR STARTUP.py EVENTS.xml
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events -- "$@"
[ -n "${SLURM_CONF:-}" ] || { echo "FAIL: no SLURM_CONF: the test cluster is not up"; exit 1; }
[ "$(nproc)" -ge 4 ] || { echo "a run on 4 cores needs 4 cores; this machine has $(nproc)"; exit 0; }

open_scratch "$plugin_dir"
make_case parallel_case
host_python --words --run
use_standins
export PELLUNOR_DOCKER_STATE="$work/docker-state"
mkdir -p "$work/checks"
export PELLUNOR_CASE_FOLDER="$case_folder" PELLUNOR_PIPELINE_CHECKS="$work/checks/pipeline.txt"
fill_events "$events" TESTS "$tests_dir"
start_display
play_events "$startup"
wait_playback || fail "the playback did not end"
expect_playback_success

cat "$work/checks/pipeline.txt" 2>/dev/null
failed=$(grep "^FAIL" "$work/checks/pipeline.txt" 2>/dev/null) && fail "pipeline: $failed"
for stage in solutions parts; do
  grep -q "^ok $stage:" "$work/checks/pipeline.txt" || fail "pipeline, $stage: not checked"
done

# The monitor: started by "Run Case" on the case's log, following the run.
mapfile -t words < "$work/monitor-words.txt"
[ "${words[1]:-}" = "$case_folder/logOpt.txt" ] || fail "monitor log: ${words[1]:-none}"
monitor=$(head -1 "$work/host-python-pids")
mapfile -d '' -t first < "/proc/$monitor/cmdline" 2>/dev/null
[ "${first[3]:-}" = 1 ] || fail "the run's monitor does not follow it live: ${first[*]:-gone}"

# The runs: on 4 ranks here, then on the cluster, each to its end; the third
# one cancelled.
log="$case_folder/logOpt.txt"
[ "$(grep -c '^nProcs : 4$' "$log")" -eq 3 ] || fail "the log holds $(grep -c '^nProcs : 4$' "$log") runs on 4 ranks"
[ "$(grep -c '^Solution:' "$log")" -eq 2 ] || fail "$(grep -c '^Solution:' "$log") runs reached their end"
grep -q Traceback "$log" && fail "a run failed: $(grep -A3 Traceback "$log" | head)"
outputs=("$case_folder"/pellunorJob-*.out)
[ "${#outputs[@]}" -eq 2 ] || fail "job outputs: ${outputs[*]}"
states=()
for output in "${outputs[@]}"; do
  id=${output##*pellunorJob-}
  id=${id%.out}
  state=$(scontrol -o show job "$id" | grep -o 'JobState=[A-Z]*')
  states+=("$id:${state#JobState=}")
done
echo "cluster jobs: ${states[*]}"
[[ "${states[0]}" == *:COMPLETED ]] || fail "the first job: ${states[0]}"
[[ "${states[1]}" == *:CANCELLED ]] || fail "the cancelled job: ${states[1]}"
still=()
for _ in $(seq 300); do
  still=()
  for pid in $(cat "$work/containers" 2>/dev/null); do
    kill -0 "$pid" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null && still+=("$pid")
  done
  [ ${#still[@]} -eq 0 ] && break
  sleep 0.1
done
[ ${#still[@]} -eq 0 ] || fail "containers still running: ${still[*]}"
size=$(stat -c %s "$log")
sleep 3
[ "$(stat -c %s "$log")" -eq "$size" ] || fail "the cancelled run still writes its log"
echo "4 cores and the cluster: both ran the case to its end; the cancelled job left nothing running"
