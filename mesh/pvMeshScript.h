#ifndef pvMeshScript_h
#define pvMeshScript_h

#include <QString>

#include <string>

struct pvCaseSettings;

/// Name of the log that the mesh job writes into the case folder.
extern const char* const pvMeshLogName;

/// Everything the mesh program takes from the form. PS is the lower
/// (pressure) surface, SS the upper (suction) surface.
struct pvMeshScriptValues
{
  std::string lowerProfileName; ///< file name in profiles/, UTF-8
  std::string upperProfileName;
  double dX1PS = 0.0;
  double dX2PS = 0.0;
  double dXMaxPS = 0.0;
  double dX1SS = 0.0;
  double dX2SS = 0.0;
  double dXMaxSS = 0.0;
  int NpTE = 0;
  int NpExtrude = 0;
  double yWall = 0.0;
  double marchDist = 0.0;
};

/// The integer fields of the mesh program; `None` when both could be read.
enum class pvMeshIntegerField
{
  None,
  BluntTePoints,
  ExtrudePoints,
};

/// Reads the mesh program's values from the form. The two point counts take
/// the leading integer of their text ("5.000000" reads 5); the first of them
/// that holds no such integer is returned, and the script must not be written.
pvMeshIntegerField pvReadMeshScriptValues(
  const pvCaseSettings& settings, pvMeshScriptValues& values);

/// The part of a profile path after its last "/" (all of it when there is
/// none), as UTF-8.
std::string pvProfileFileName(const QString& path);

/// The mesh program genAirfoilMesh.py with the form's values.
std::string pvGenAirfoilMeshText(const pvMeshScriptValues& values);

/// The mesh job script preProcessing.sh.
std::string pvPreProcessingScriptText();

#endif
