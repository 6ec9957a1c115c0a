#!/bin/bash
#SBATCH --job-name=__JOB_NAME__
#SBATCH --array=0-__LAST_TASK__
#SBATCH --ntasks=__CORES__
#SBATCH --nodes=1
#SBATCH --time=__TIME_LIMIT__
#SBATCH --output=__OUTPUT_FILE__
__PARTITION_LINE__

# A sweep of pvPellunor cases as one SLURM array job: task k runs case k of
# the list below with that case's own batch script, submitJob.sh, which
# performs the steps of the panel's "Run Case" in the Korvex image. Each task
# asks for the cores of the case that needs the most; each case's run log is
# in its own folder.
set -u

cases=(
__CASE_FOLDERS__
)

task=${SLURM_ARRAY_TASK_ID:?this script runs as a task of its SLURM array job}
if [ "$task" -lt 0 ] || [ "$task" -ge "${#cases[@]}" ]; then
  echo "pvPellunor: the sweep has no case $task (it has ${#cases[@]})"
  exit 1
fi
caseFolder=${cases[$task]}
echo "pvPellunor: task $task runs the case $caseFolder"
# exec: the case's script gets the signals of a cancelled task itself and
# ends its container.
exec bash "$caseFolder/submitJob.sh"
