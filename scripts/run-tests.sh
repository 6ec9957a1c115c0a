#!/bin/bash
# Installs what is missing, builds, and runs every test (C++ and Python,
# widget tests offscreen, real-client tests on a virtual display).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELLUNOR_BUILD_DIR:-$source_dir/build}

bash "$source_dir/scripts/install-deps.sh"
bash "$source_dir/scripts/build.sh"
# Tests keep settings and caches in the build tree, never in the home folder.
export HOME="$build_dir/test-home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" MPLCONFIGDIR="$HOME/.matplotlib"
mkdir -p "$HOME"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@"
