/*
 * Builds the OpenFOAM dictionaries of a case's constant folder from the form's settings and writes
 * them there. The text functions only assemble strings, each from the shared opening, its own
 * entries and the shared closing; pvWriteConstantDictionaries alone touches the disk. It picks the
 * fluid dictionary by solver class and then writes the turbulence dictionary for both classes. The
 * two texts split one value between them: the turbulent Prandtl number goes into
 * transportProperties for the incompressible solver and into turbulenceProperties for the others.
 */
#include "case/pvConstantDictionaries.h"

#include "case/pvCaseFolder.h"
#include "text/pvFoamHeader.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

namespace
{
// Every dictionary of the constant folder opens with the header, the
// separator and an empty line, and closes with the separator.
std::string opening(const std::string& object)
{
  return pvFoamHeader("dictionary", "constant", object) + pvFoamSeparator() + "\n\n";
}

std::string closing()
{
  return pvFoamSeparator() + "\n";
}

constexpr int thermoTypeColumn = 27; // keywords four blanks in, 22 wide
constexpr int mixtureColumn = 29;    // keywords eight blanks in, 20 wide
constexpr int rasColumn = 26;
// Line ending handed to pvFoamEntry for the entries whose line keeps a blank before the line
// break.
const char* const blankEnd = " \n";
}

std::string pvTransportPropertiesText(const pvCaseSettings& settings)
{
  std::string text = opening("transportProperties");
  text += pvFoamEntry(0, "transportModel", 0, "Newtonian") + "\n";
  // The field's text is turned into a number and back, so the dictionary holds the program's
  // number format, not the user's typing.
  text += pvFoamEntry(0, "nu", 0, pvDefaultNumber(pvFieldNumber(settings.viscosity)));
  text += pvFoamEntry(0, "Pr", 0, "0.7");
  text += pvFoamEntry(0, "Prt", 0, pvDefaultNumber(settings.turbulentPrandtl));
  return text + closing();
}

std::string pvThermophysicalPropertiesText(const pvCaseSettings& settings)
{
  // The viscosity field is kinematic (it is written as nu above), while this dictionary takes the
  // dynamic one: 1.5e-05 times a density of 1.2 gives a mu of 1.8e-05.
  const double mu = pvFieldNumber(settings.viscosity) * pvFieldNumber(settings.density);
  std::string text = opening("thermophysicalProperties");
  text += "thermoType\n{\n";
  text += pvFoamEntry(4, "mixture", thermoTypeColumn, "pureMixture");
  text += pvFoamEntry(4, "specie", thermoTypeColumn, "specie");
  text += pvFoamEntry(4, "equationOfState", thermoTypeColumn, "perfectGas");
  text += pvFoamEntry(4, "energy", thermoTypeColumn, "sensibleInternalEnergy");
  text += pvFoamEntry(4, "thermo", thermoTypeColumn, "hConst");
  text += pvFoamEntry(4, "type", thermoTypeColumn, "hePsiThermo");
  text += pvFoamEntry(4, "transport", thermoTypeColumn, "const");
  text += "}\n\n";
  // The braces are plain text, so a block opened here has to be closed by hand.
  text += "mixture\n{\n";
  text += "    specie\n    {\n";
  text += pvFoamEntry(8, "molWeight", mixtureColumn, "28.970000", blankEnd);
  text += "    }\n";
  text += "    thermodynamics\n    {\n";
  text += pvFoamEntry(8, "Cp", mixtureColumn, "1005.000000");
  text += pvFoamEntry(8, "Hf", mixtureColumn, "0.000000", blankEnd);
  text += "    } \n";
  text += "    transport \n    { \n";
  text += pvFoamEntry(8, "mu", mixtureColumn, pvDefaultNumber(mu), blankEnd);
  text += pvFoamEntry(8, "Pr", mixtureColumn, "0.700000");
  text += pvFoamEntry(
    8, "TRef", mixtureColumn, pvDefaultNumber(pvFieldNumber(settings.temperature)));
  text += "    }\n";
  text += "}\n\n";
  return text + closing();
}

std::string pvRasModelName(pvTurbulenceModel model)
{
  // No default case: kOmegaSST leaves the switch and shares the final return with a value outside
  // the enumeration.
  switch (model)
  {
    case pvTurbulenceModel::SpalartAllmaras:
      return "SpalartAllmaras";
    case pvTurbulenceModel::KEpsilon:
      return "kEpsilon";
    case pvTurbulenceModel::KOmegaSST:
      break;
  }
  return "kOmegaSST";
}

std::string pvTurbulencePropertiesText(const pvCaseSettings& settings)
{
  std::string text = opening("turbulenceProperties");
  text += pvFoamEntry(0, "simulationType", 0, "RAS");
  text += "RAS \n{ \n";
  text += pvFoamEntry(4, "RASModel", rasColumn, pvRasModelName(settings.turbulenceModel));
  text += pvFoamEntry(4, "turbulence", rasColumn, "on");
  text += pvFoamEntry(4, "printCoeffs", rasColumn, "off");
  if (!settings.isIncompressible())
  {
    text += pvFoamEntry(4, "Prt", rasColumn, pvDefaultNumber(settings.turbulentPrandtl));
  }
  text += "} \n\n";
  return text + closing();
}

void pvWriteConstantDictionaries(const std::string& caseDir, const pvCaseSettings& settings)
{
  if (!pvIsChosen(QString::fromStdString(caseDir)))
  {
    return;
  }
  // The constant folder is the mesh conversion's: a missing one makes the
  // writes fail quietly, which is what a case without a mesh should get.
  if (settings.isIncompressible())
  {
    // Only the current class's file is written; nothing here removes the other class's file left
    // by an earlier call.
    pvWriteTextFile(pvCasePath(caseDir, "constant/transportProperties"),
      pvTransportPropertiesText(settings));
  }
  else
  {
    pvWriteTextFile(pvCasePath(caseDir, "constant/thermophysicalProperties"),
      pvThermophysicalPropertiesText(settings));
  }
  pvWriteTextFile(
    pvCasePath(caseDir, "constant/turbulenceProperties"), pvTurbulencePropertiesText(settings));
}
