#!/bin/bash
# Installs what is missing, builds, and opens the ParaView client with the
# pvPellunor plug-in loaded (Filters > Alphabetical > pvPellunor).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELLUNOR_BUILD_DIR:-$source_dir/build}

bash "$source_dir/scripts/install-deps.sh"
bash "$source_dir/scripts/build.sh"

plugin=$(find "$build_dir/lib" -name pvPellunor.so -print -quit)
export PV_PLUGIN_PATH="$(dirname "$plugin")${PV_PLUGIN_PATH:+:$PV_PLUGIN_PATH}"
# The monitor window is started as "python": make that Debian's python3,
# which has numpy, matplotlib and tkinter.
export PATH="/usr/bin:$PATH"
exec paraview --plugins=pvPellunor "$@"
