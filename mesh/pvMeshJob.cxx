#include "mesh/pvMeshJob.h"

#include "case/pvCaseFolder.h"
#include "case/pvDecomposition.h"
#include "mesh/pvMeshScript.h"
#include "text/pvTextFile.h"

const char* const pvMeshFolderName = "constant/polyMesh";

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
