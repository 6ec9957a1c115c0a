#ifndef pvMeshJob_h
#define pvMeshJob_h

#include <string>

/// The mesh files of the case: constant/polyMesh.
extern const char* const pvMeshFolderName;

/// The start of the lines by which the mesh job announces each of its steps
/// in its log: "Mesh step 3 of 5: conversion (plot3dToFoam)".
extern const char* const pvMeshStepMarker;

/// True when the mesh program's output in `log` says that it could not use
/// the profile of that file name (in profiles/ of the case), with its reason
/// in `why`.
bool pvMeshProgramRefusedProfile(
  const std::string& log, const std::string& profileFileName, std::string& why);

/// Removes what the mesh job leaves (its log, the mesh program's
/// surfaceMesh.xyz and volumeMesh.xyz, constant/polyMesh, the parts of an
/// earlier decomposition), so that whatever
/// a failed job leaves behind cannot pass for its output: the OpenFOAM
/// utilities would otherwise convert an old volumeMesh.xyz or patch an old mesh.
void pvRemoveMeshJobOutputs(const std::string& caseDir);

/// The case holds a converted mesh: constant/polyMesh with its points,
/// faces, owner, neighbour and boundary files (each perhaps compressed).
bool pvHasMesh(const std::string& caseDir);

#endif
