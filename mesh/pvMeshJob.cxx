#include "mesh/pvMeshJob.h"

#include "case/pvCaseFolder.h"
#include "case/pvDecomposition.h"
#include "mesh/pvMeshScript.h"
#include "text/pvTextFile.h"

const char* const pvMeshFolderName = "constant/polyMesh";
const char* const pvMeshStepMarker = "Mesh step ";

bool pvMeshProgramRefusedProfile(
  const std::string& log, const std::string& profileFileName, std::string& why)
{
  // The mesh program's own words (genAirfoilMesh.py), one line.
  const std::string refusal = "Cannot use the profile ./profiles/" + profileFileName + ": ";
  for (std::string::size_type at = log.find(refusal); at != std::string::npos;
       at = log.find(refusal, at + 1))
  {
    if (at == 0 || log[at - 1] == '\n')
    {
      const std::string::size_type start = at + refusal.size();
      why = log.substr(start, log.find('\n', start) - start);
      return true;
    }
  }
  return false;
}

void pvRemoveMeshJobOutputs(const std::string& caseDir)
{
  for (const char* file : { pvMeshLogName, "surfaceMesh.xyz", "volumeMesh.xyz" })
  {
    pvRemoveFile(pvCasePath(caseDir, file));
  }
  pvRemoveDirectory(pvCasePath(caseDir, pvMeshFolderName));
  // The parts of a decomposition belong to the mesh they were cut from.
  pvRemoveProcessorFolders(caseDir);
}

bool pvHasMesh(const std::string& caseDir)
{
  const std::string mesh = pvCasePath(caseDir, pvMeshFolderName);
  for (const char* file : { "points", "faces", "owner", "neighbour", "boundary" })
  {
    // The case writes compressed, which gives points.gz and so on.
    const std::string path = pvCasePath(mesh, file);
    if (!pvIsFile(path) && !pvIsFile(path + ".gz"))
    {
      return false;
    }
  }
  return true;
}
