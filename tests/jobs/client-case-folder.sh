#!/bin/bash
# Chooses a case folder in the real ParaView client, with the stand-in docker
# first on PATH, and checks the probe's box and what the folder holds after.
#
#   client-case-folder.sh PLUGIN_DIR STARTUP.py EVENTS.xml found|old
source "$(dirname "${BASH_SOURCE[0]}")/../common/client-support.sh"
arguments plugin_dir startup events engine -- "$@"

open_scratch "$plugin_dir"
# A name that would run a command if any shell read it as code.
make_case "wing case \$(touch canary); \`touch canary\`" --no-profiles
use_standins
if [ "$engine" = found ]; then
  text="       Docker Successfully Found       "
  informative="Docker version 20.10.7, build f0df350&#10;"
else
  export PELLUNOR_DOCKER_VERSION_LINE="Docker version 18.09.7, build 2d0083d"
  text="      Docker Not Found     "
  informative="Without Docker, mesh generation/transformation and running optimization is not possible"
fi
fill_events "$events" BOX_TEXT "$text" BOX_INFORMATIVE_TEXT "$informative"
start_display
client_session "$startup"

status=0
if ! cmp -s <(cat "$tests_dir/../monitor/pvGUI.py"; echo) "$case_folder/pvGUI.py"; then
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
