#!/bin/bash


if [ -z "$WM_PROJECT" ]; then
  echo "OpenFOAM environment not found"
  exit
fi

# A step that fails ends the job with its status: the next steps would only
# add their own errors about what it did not leave. Each step is announced in
# the log, which the panel shows while the job runs.
set -e


echo "Generating mesh.."
echo "Mesh step 1 of 5: surface mesh (genAirfoilMesh.py)" > __MESH_LOG__
python genAirfoilMesh.py >> __MESH_LOG__ 2>&1
echo "Mesh step 3 of 5: conversion (plot3dToFoam)" >> __MESH_LOG__
plot3dToFoam -noBlank volumeMesh.xyz >> __MESH_LOG__ 2>&1
echo "Mesh step 4 of 5: patches (autoPatch, createPatch)" >> __MESH_LOG__
autoPatch 30 -overwrite >> __MESH_LOG__ 2>&1
createPatch -overwrite >> __MESH_LOG__ 2>&1
echo "Mesh step 5 of 5: renumbering (renumberMesh)" >> __MESH_LOG__
renumberMesh -overwrite >> __MESH_LOG__ 2>&1
echo "Generating mesh.. Done!"


cp -r 0.orig 0
