#include "mesh/pvMeshJob.h"

#include "case/pvCaseFolder.h"
#include "mesh/pvMeshScript.h"

#include <vtksys/SystemTools.hxx>

const char* const pvMeshFolderName = "constant/polyMesh";

void pvRemoveMeshJobOutputs(const std::string& caseDir)
{
  for (const char* file : { pvMeshLogName, "surfaceMesh.xyz", "volumeMesh.xyz" })
  {
    vtksys::SystemTools::RemoveFile(pvCasePath(caseDir, file));
  }
  vtksys::SystemTools::RemoveADirectory(pvCasePath(caseDir, pvMeshFolderName));
}

bool pvHasMesh(const std::string& caseDir)
{
  const std::string mesh = pvCasePath(caseDir, pvMeshFolderName);
  for (const char* file : { "points", "faces", "owner", "neighbour", "boundary" })
  {
    // The case writes compressed, which gives points.gz and so on.
    const std::string path = pvCasePath(mesh, file);
    if (!vtksys::SystemTools::FileExists(path, true) &&
      !vtksys::SystemTools::FileExists(path + ".gz", true))
    {
      return false;
    }
  }
  return true;
}
