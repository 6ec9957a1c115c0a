#!/bin/bash
# Installs the Debian packages that building, running and testing pvPellunor
# need, and provides a `python` that resolves to Debian's python3 (the monitor
# window needs its numpy, matplotlib and tkinter). Quick when all is present.
set -euo pipefail

packages=(
  build-essential cmake git
  paraview python3-paraview mpi-default-bin paraview-dev qtbase5-dev qttools5-dev qttools5-dev-tools
  qtxmlpatterns5-dev-tools libqt5svg5-dev libqt5opengl5-dev qtbase5-dev-tools libopenmpi-dev libutfcpp-dev
  libhdf5-dev libglew-dev liblz4-dev libdouble-conversion-dev liblzma-dev
  libexpat1-dev libjsoncpp-dev libpugixml-dev libfreetype-dev libpng-dev
  libjpeg-dev libtiff-dev libxml2-dev libtheora-dev libogg-dev libgl2ps-dev
  libprotobuf-dev protobuf-compiler libsqlite3-dev libproj-dev libnetcdf-dev
  libcgns-dev libfmt-dev libcli11-dev nlohmann-json3-dev libxt-dev
  libboost-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libgdal-dev python3-mpi4py python3-dev
  openfoam openmpi-bin
  slurmctld slurmd slurm-client munge
  python3-numpy python3-matplotlib python3-tk python-is-python3
  xvfb xauth imagemagick x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "All required packages are installed."
fi
