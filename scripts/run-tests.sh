#!/bin/bash
# Installs what is missing, builds, and runs every test (C++ and Python,
# widget tests offscreen, real-client tests on a virtual display).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELLUNOR_BUILD_DIR:-$source_dir/build}

bash "$source_dir/scripts/install-deps.sh"
bash "$source_dir/scripts/build.sh"
# Every test sets its own environment (HOME and caches in the build tree, the
# C locale), so ctest needs none from here.
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@"
