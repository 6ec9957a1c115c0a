#!/bin/bash
# Configures and builds pvPellunor into build/ (or the folder given in
# PELLUNOR_BUILD_DIR).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${PELLUNOR_BUILD_DIR:-$source_dir/build}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)"
