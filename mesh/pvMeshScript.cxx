/*
 * Turns the form's settings into the texts of the mesh program and its job script.
 * pvReadMeshScriptValues collects the values, and pvGenAirfoilMeshText puts them into a template
 * held as a Qt resource; the job script needs just the log name.
 */
#include "mesh/pvMeshScript.h"

#include "case/pvCaseSettings.h"
#include "text/pvNumberText.h"
#include "text/pvPythonLiteral.h"
#include "text/pvScriptTemplate.h"
#include "text/pvTextFile.h"

const char* const pvMeshLogName = "logMeshGeneration.txt";

// A static function at global scope, because Q_INIT_RESOURCE cannot be used inside a namespace. It
// registers the resources before they are read, which a static library would not do by itself.
static std::string resourceText(const char* name)
{
  Q_INIT_RESOURCE(mesh);
  return pvReadResourceText(QString::fromLatin1(name));
}

pvMeshIntegerField pvReadMeshScriptValues(
  const pvCaseSettings& settings, pvMeshScriptValues& values)
{
  values.lowerProfileName = pvProfileFileName(settings.lowerProfilePath);
  values.upperProfileName = pvProfileFileName(settings.upperProfilePath);
  values.dX1PS = pvFieldNumber(settings.lowerLeDx);
  values.dX2PS = pvFieldNumber(settings.lowerTeDx);
  values.dXMaxPS = pvFieldNumber(settings.lowerMaxDx);
  values.dX1SS = pvFieldNumber(settings.upperLeDx);
  values.dX2SS = pvFieldNumber(settings.upperTeDx);
  values.dXMaxSS = pvFieldNumber(settings.upperMaxDx);
  values.yWall = pvFieldNumber(settings.firstLayer);
  values.marchDist = pvFieldNumber(settings.marchDistance);
  // The names and spacings are filled in by now, so `values` is only partly set when a count is
  // refused. If both counts are bad, the blunt trailing edge is the one reported.
  if (!pvLeadingInteger(settings.bluntTePoints, values.NpTE))
  {
    return pvMeshIntegerField::BluntTePoints;
  }
  if (!pvLeadingInteger(settings.extrudePoints, values.NpExtrude))
  {
    return pvMeshIntegerField::ExtrudePoints;
  }
  return pvMeshIntegerField::None;
}

std::string pvProfileFileName(const QString& path)
{
  // Without a slash this is -1, and mid(0) then returns the whole path.
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return path.mid(slash + 1).toStdString();
}

std::string pvGenAirfoilMeshText(const pvMeshScriptValues& values)
{
  return pvFillTemplate(resourceText(":/pellunor/mesh/genAirfoilMesh.py"),
    {
      { "__LOWER_PROFILE_NAME__", pvPythonQuotedText(values.lowerProfileName) },
      { "__UPPER_PROFILE_NAME__", pvPythonQuotedText(values.upperProfileName) },
      { "__dX1PS__", pvDefaultNumber(values.dX1PS) },
      { "__dX2PS__", pvDefaultNumber(values.dX2PS) },
      { "__dXMaxPS__", pvDefaultNumber(values.dXMaxPS) },
      { "__dX1SS__", pvDefaultNumber(values.dX1SS) },
      { "__dX2SS__", pvDefaultNumber(values.dX2SS) },
      { "__dXMaxSS__", pvDefaultNumber(values.dXMaxSS) },
      { "__NpTE__", std::to_string(values.NpTE) },
      { "__NpExtrude__", std::to_string(values.NpExtrude) },
      { "__yWall__", pvDefaultNumber(values.yWall) },
      { "__marchDist__", pvDefaultNumber(values.marchDist) },
    });
}

std::string pvPreProcessingScriptText()
{
  // The script gets the same log name that pvGenerateMesh reads and pvRemoveMeshJobOutputs
  // deletes.
  return pvFillTemplate(
    resourceText(":/pellunor/mesh/preProcessing.sh"), { { "__MESH_LOG__", pvMeshLogName } });
}
