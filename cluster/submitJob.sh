#!/bin/bash
#SBATCH --job-name=__JOB_NAME__
#SBATCH --ntasks=__CORES__
#SBATCH --nodes=1
#SBATCH --time=__TIME_LIMIT__
#SBATCH --output=__OUTPUT_FILE__
__PARTITION_LINE__

# The optimization of one pvPellunor case as a batch job: the steps of the
# panel's "Run Case" on __CORES__ cores, in the Korvex image, with the case
# folder (on the cluster's shared file system) as the working directory. The
# run's output is appended to the case's log, which the panel's monitor
# follows wherever the case folder is mounted. The ranks are started by the
# image's mpirun on the node that runs this script, so all of them are asked
# for on that one node.
set -u

caseFolder=__CASE_FOLDER__
cores=__CORES__
runner=__RUNNER__
image=korvex/opt-packages:v2.2.7
mountPoint=/home/korvexuser/mount
# What docker and podman mount: the case folder, read-write, at the mount point.
mountValue=__MOUNT_VALUE__
decomposeLine=__DECOMPOSE_LINE__
runLine=__RUN_LINE__

# A container belongs to the engine, not to this job: cancelling the job does
# not reach it, so the job ends its container itself when it is cancelled.
containerName=""
endContainer() {
  if [ -n "$containerName" ]; then
    "$runner" kill "$containerName" >/dev/null 2>&1
  fi
}
trap 'endContainer; exit 143' TERM INT HUP

# inContainer STEP LINE: runs the shell line LINE in the image, in the case
# folder, and returns its exit status.
inContainer() {
  local step=$1 line=$2 status
  case $runner in
    docker | podman)
      containerName="pellunor-${SLURM_JOB_ID:-$$}-$step"
      "$runner" run -i --rm --name "$containerName" -u korvexuser --mount "$mountValue" \
        -w "$mountPoint" "$image" bash -c ". /home/korvexuser/korvex/loadKorvex.sh && $line" &
      ;;
    apptainer | singularity)
      "$runner" exec --bind "$caseFolder:$mountPoint" --pwd "$mountPoint" "docker://$image" \
        bash -c ". /home/korvexuser/korvex/loadKorvex.sh && $line" &
      ;;
  esac
  # Waiting in the background lets the trap run as soon as a signal comes.
  wait $!
  status=$?
  containerName=""
  return $status
}

cd "$caseFolder" || { echo "pvPellunor: cannot enter the case folder $caseFolder"; exit 1; }

# The parts of an earlier decomposition belong to the mesh they were cut from.
rm -rf processor[0-9]*
if [ "$cores" -gt 1 ]; then
  rm -f logDecomposePar.txt
  if ! inContainer decompose "$decomposeLine"; then
    echo "pvPellunor: the decomposition for $cores cores failed (see logDecomposePar.txt):"
    tail -n 30 logDecomposePar.txt 2>/dev/null
    exit 1
  fi
fi

# pipefail: the job fails when the run fails, not only when the log does.
inContainer run "set -o pipefail && $runLine"
status=$?
if [ "$status" -ne 0 ]; then
  echo "pvPellunor: the run ended with exit status $status (see the case's log)"
fi
exit $status
