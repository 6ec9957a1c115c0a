#!/bin/bash
# Chooses a case folder in the real ParaView client, with the stand-in docker
# first on PATH, and checks the probe's box and what the folder holds after.
#
#   client-case-folder.sh RUN_CLIENT PLUGIN_DIR STARTUP.py EVENTS.xml found|old
set -u
run_client=$1
plugin_dir=$2
startup=$3
events=$4
engine=$5
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A name that would run a command if any shell read it as code.
case_folder="$work/wing case \$(touch canary); \`touch canary\`"
mkdir -p "$case_folder"

unset PELLUNOR_DOCKER_VERSION_LINE
if [ "$engine" = found ]; then
  text="       Docker Successfully Found       "
  informative="Docker version 20.10.7, build f0df350\&#10;"  # \& : a literal & for sed
else
  export PELLUNOR_DOCKER_VERSION_LINE="Docker version 18.09.7, build 2d0083d"
  text="      Docker Not Found     "
  informative="Without Docker, mesh generation/transformation and running optimization is not possible"
fi
export PATH="$here/../standin/bin:/usr/bin:/bin"

sed -e "s|@CASE_FOLDER@|$case_folder|" -e "s|@BOX_TEXT@|$text|" \
  -e "s|@BOX_INFORMATIVE_TEXT@|$informative|" "$events" > "$work/events.xml"
(cd "$work" && bash "$run_client" "$plugin_dir" "$startup" "$work/events.xml") || exit 1

status=0
if ! cmp -s <(cat "$here/../../monitor/pvGUI.py"; echo) "$case_folder/pvGUI.py"; then
  echo "pvGUI.py in the case folder is not the monitor program plus one line break"
  status=1
fi
if [ -e "$case_folder/checkDocker.txt" ]; then
  echo "checkDocker.txt left behind"
  status=1
fi
if [ -n "$(find "$work" -name canary)" ]; then
  echo "a command in the folder name ran"
  status=1
fi
exit $status
