#!/bin/bash
# Makes the README's pictures from the real client on a virtual display, with
# the project's stand-ins of the Docker engine and the Korvex image (tests/).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELLUNOR_BUILD_DIR:-$source_dir/build}
plugin_dir=$(dirname "$(find "$build_dir/lib" -name pvPellunor.so -print -quit)")
road=("$source_dir/tests/host/client-road.sh" "$plugin_dir" "$source_dir/tests/host/client-road.xml")
docs=$source_dir/docs

# The panel as the client opens, with a case chosen: the client test that
# checks it reads whole takes the picture.
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
bash "$source_dir/tests/panel/client-readable.sh" "$plugin_dir" \
  "$(find "$build_dir/tests" -name libpvLayoutProbe.so -print -quit)" \
  "$source_dir/tests/host/open-source.py" "$source_dir/tests/panel/client-readable.xml" "$shots"
convert "$shots/panel-default.png" -crop 1152x762+0+0 +repage "$docs/panel.png"
bash "${road[@]}" mesh-box caseSettings.json "$docs/mesh-box.png"
bash "${road[@]}" run-box FFD/wingFFD.xyz "$docs/run-box.png"
# The case in the pipeline: the outline and the mesh with the client around
# them; the design box as the render view shows it (the monitor window covers
# part of the client by then), saved along the whole road. (The stand-in
# run's solutions hold its initial fields: a picture of one would show the
# mesh again.)
bash "${road[@]}" outline ../checks/outline "$docs/pipeline-outline.png"
bash "${road[@]}" mesh ../checks/mesh "$docs/pipeline-mesh.png"
PELLUNOR_VIEW_PICTURES="$docs" PELLUNOR_ROAD_SCREENSHOT="$docs/monitor.png" bash "${road[@]}"
# The client opens at 1152x762 on the 1600x1000 screen: keep that part; the
# monitor beside and over its right part is 920 px tall.
for picture in mesh-box run-box pipeline-outline pipeline-mesh; do
  convert "$docs/$picture.png" -crop 1152x762+0+0 +repage "$docs/$picture.png"
done
convert "$docs/monitor.png" -crop 1600x920+0+0 +repage "$docs/monitor.png"
