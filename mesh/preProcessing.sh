#!/bin/bash


if [ -z "$WM_PROJECT" ]; then
  echo "OpenFOAM environment not found"
  exit
fi


echo "Generating mesh.."
python genAirfoilMesh.py &> __MESH_LOG__
plot3dToFoam -noBlank volumeMesh.xyz >> __MESH_LOG__ 2>&1
autoPatch 30 -overwrite >> __MESH_LOG__ 2>&1
createPatch -overwrite >> __MESH_LOG__ 2>&1
renumberMesh -overwrite >> __MESH_LOG__ 2>&1
echo "Generating mesh.. Done!"


cp -r 0.orig 0
