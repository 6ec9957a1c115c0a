/*
 * Composes the OpenFOAM dictionaries of the case's system folder and writes them. Each pv...Text
 * function returns a whole file as a string, built from a header and aligned entries, and does no
 * file work itself. pvWriteSystemDictionaries takes the iteration count and the solver from the
 * settings, calls these functions and writes their results. The solver matters to fvSchemes and
 * fvSolution only, where KVRhoSimpleCFoam is set apart from the other solvers.
 */
#include "case/pvSystemDictionaries.h"

#include "case/pvCaseFolder.h"
#include "text/pvFoamHeader.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <utility>
#include <vector>

namespace
{
using pvEntries = std::vector<std::pair<std::string, std::string>>;

// Value columns of the system dictionaries.
constexpr int controlDictColumn = 17;
constexpr int fvSchemesColumn = 57;
constexpr int fvSolutionColumn = 40;
constexpr int relaxationColumn = 45;
// Used only for the "p" equation entry, which is written for the transonic solver alone.
constexpr int relaxationPressureColumn = 47;

// Writes the entries in the order given, all with the same indent and value column.
std::string entriesText(int indent, int column, const pvEntries& entries)
{
  std::string text;
  for (const auto& entry : entries)
  {
    text += pvFoamEntry(indent, entry.first, column, entry.second);
  }
  return text;
}

// The name line goes out exactly as passed, so a trailing blank in it, as in "ddtSchemes ", ends
// up in the file.
std::string fvSchemesBlock(const std::string& nameLine, const pvEntries& entries)
{
  return nameLine + "\n{\n" + entriesText(4, fvSchemesColumn, entries) + "}\n";
}

// The first line is inserted raw ahead of the entries: it must bring its own indent and newline,
// and an empty string leaves it out.
std::string solverBlock(const std::string& name, const std::string& firstLine,
  const pvEntries& entries)
{
  return "    " + name + "\n    {\n" + firstLine + entriesText(8, fvSolutionColumn, entries) +
    "    }\n";
}
}

std::string pvControlDictText(int iterations)
{
  const std::string n = std::to_string(iterations);
  std::string text = pvFoamHeader("dictionary", "system", "controlDict");
  // The count serves as both endTime and writeInterval. With a start at 0 and a deltaT of 1, a
  // count of 500 runs steps 1 to 500, and only step 500 is a multiple of the interval.
  text += entriesText(0, controlDictColumn,
    { { "application", "simpleKorvex" }, { "startFrom", "startTime" }, { "startTime", "0" },
      { "stopAt", "endTime" }, { "endTime", n }, { "deltaT", "1" },
      { "writeControl", "timeStep" }, { "writeInterval", n }, { "purgeWrite", "0" },
      { "writeFormat", "ascii" }, { "writePrecision", "16" }, { "writeCompression", "on" },
      { "timeFormat", "general" }, { "timePrecision", "16" },
      { "runTimeModifiable", "true" } });
  text += "DebugSwitches\n{\n" + pvFoamEntry(4, "SolverPerformance", 0, "0") + "}\n";
  return text;
}

std::string pvCreatePatchDictText()
{
  struct NewPatch
  {
    const char* name;
    const char* type;
    const char* patches;
  };
  // Five source patches become four, since auto2 and auto3 are merged into the one wall "wing".
  // The names rely on the order in which the mesh conversion numbers its patches; if that order
  // changes, this table must follow.
  const NewPatch newPatches[] = {
    { "symmetry1", "symmetry", "(auto0)" },
    { "symmetry2", "symmetry", "(auto1)" },
    { "wing", "wall", "(auto2 auto3)" },
    { "inout", "patch", "(auto4)" },
  };

  std::string text = pvFoamHeader("dictionary", "", "createPatchDict");
  text += pvFoamEntry(0, "pointSync", 0, "false");
  text += "patches\n(\n";
  int index = 0;
  for (const NewPatch& patch : newPatches)
  {
    // Puts a blank line before the third and fourth patch only: the index is 0 and 1 for the first
    // two.
    if (index++ >= 2)
    {
      text += "\n";
    }
    text += "    {\n";
    text += pvFoamEntry(8, "name", 0, patch.name);
    text += "        patchInfo\n        {\n";
    text += pvFoamEntry(12, "type", 0, patch.type);
    text += "        }\n";
    text += pvFoamEntry(8, "constructFrom", 0, "patches");
    text += pvFoamEntry(8, "patches", 0, patch.patches);
    text += "    }\n";
  }
  return text + ");\n";
}

std::string pvFvSchemesText(pvSolver solver)
{
  std::string text = pvFoamHeader("dictionary", "", "fvSchemes");
  text += fvSchemesBlock("ddtSchemes ", { { "default", "steadyState" } });
  text += fvSchemesBlock("gradSchemes", { { "default", "Gauss linear" } });
  text += fvSchemesBlock("interpolationSchemes", { { "default", "linear" } });
  text += fvSchemesBlock("laplacianSchemes", { { "default", "Gauss linear corrected" } });
  text += fvSchemesBlock("snGradSchemes", { { "default", "corrected" } });
  text += fvSchemesBlock("wallDist", { { "method", "meshWave" } });

  const std::string viscous = "div((nuEff*dev2(T(grad(U)))))";
  const std::string compressibleViscous = "div(((rho*nuEff)*dev2(T(grad(U)))))";
  if (solver == pvSolver::KVRhoSimpleCFoam)
  {
    // The transonic solver takes unbounded schemes and the pressure flux term.
    const std::string upwind = "Gauss upwind";
    // Written out by hand because the opening brace is indented here, while fvSchemesBlock puts it
    // at the start of the line. With the default "none", OpenFOAM stops at a divergence term that
    // has no entry, so a solver or turbulence model with a new term needs a line here and in the
    // other branch.
    text += "divSchemes\n    {\n" +
      entriesText(4, fvSchemesColumn,
        { { "default", "none" }, { "div(phi,U)", "Gauss linearUpwindV grad(U)" },
          { "div(phi,e)", upwind }, { viscous, "Gauss linear" }, { "div(phi,h)", upwind },
          { "div(phid,p)", "Gauss limitedLinear 1.0" }, { compressibleViscous, "Gauss linear" },
          { "div(phi,nuTilda)", upwind }, { "div(phi,k)", upwind }, { "div(phi,omega)", upwind },
          { "div(phi,epsilon)", upwind }, { "div(phi,K)", upwind }, { "div(phi,Ekp)", upwind },
          { "div(pc)", upwind } }) +
      "}\n";
  }
  else
  {
    // In a steady run "bounded" takes out the part of the convection term that comes from a mass
    // flux not yet balanced, which steadies the iterations before convergence.
    const std::string upwind = "bounded Gauss upwind";
    text += fvSchemesBlock("divSchemes",
      { { "default", "none" }, { "div(phi,U)", "bounded Gauss linearUpwindV grad(U)" },
        { "div(phi,e)", upwind }, { "div(phi,h)", upwind }, { "div(phi,T)", upwind },
        { "div(phi,nuTilda)", upwind }, { "div(phi,k)", upwind }, { "div(phi,omega)", upwind },
        { "div(phi,epsilon)", upwind }, { "div(phi,K)", upwind }, { "div(phi,Ekp)", upwind },
        { viscous, "Gauss linear" }, { compressibleViscous, "Gauss linear" },
        { "div(pc)", upwind } });
  }
  return text;
}

std::string pvFvSolutionText(pvSolver solver)
{
  std::string text = pvFoamHeader("dictionary", "system", "fvSolution");
  text += "SIMPLE\n{\n" + pvFoamEntry(4, "nNonOrthogonalCorrectors", fvSolutionColumn, "0") +
    "}\n";

  text += "solvers\n{\n";
  // The quotes make OpenFOAM read the keyword as a regular expression, so one block serves all the
  // fields named. The first line is just eight blanks.
  text += solverBlock("\"(p|p_rgh|G)\"", std::string(8, ' ') + "\n",
    { { "solver", "GAMG" }, { "smoother", "GaussSeidel" }, { "relTol", "0.1" },
      { "tolerance", "0" } });
  // "$p" copies the settings that the pattern above gives for p, and the two entries after it
  // replace the copied relTol and tolerance. OpenFOAM expands the macro while reading, so this
  // block must stay below the one for p.
  text += solverBlock("Phi", "        $p;\n", { { "relTol", "0" }, { "tolerance", "1e-6" } });
  text += solverBlock("\"(U|T|e|h|nuTilda|k|omega|epsilon)\"", "",
    { { "solver", "smoothSolver" }, { "smoother", "GaussSeidel" }, { "relTol", "0.1" },
      { "tolerance", "0" }, { "nSweeps", "1" } });
  text += "}\n";

  text += "potentialFlow\n{\n" +
    pvFoamEntry(4, "nNonOrthogonalCorrectors", fvSolutionColumn, "20") + "}  \n";

  // The transonic solver gets a field factor of 1.0, which takes over new values unblended, and
  // 0.80 for the equations. The other solvers get 0.30 and 0.70.
  const bool transonic = solver == pvSolver::KVRhoSimpleCFoam;
  const std::string equations = "\"(U|T|e|h|nuTilda|k|epsilon|omega)\"";
  text += "relaxationFactors\n{\n";
  text += "    fields\n    {\n" +
    pvFoamEntry(8, "\"(p|p_rgh|rho)\"", relaxationColumn, transonic ? "1.0" : "0.30") +
    "    }\n";
  text += "    equations\n    {\n";
  // Only the transonic solver gets an equation factor for p; for the others p is relaxed as a
  // field alone.
  if (transonic)
  {
    text += pvFoamEntry(8, "p", relaxationPressureColumn, "1.0");
  }
  text += pvFoamEntry(8, equations, relaxationColumn, transonic ? "0.80" : "0.70");
  text += "    }\n";
  text += "\n}\n\n";
  return text;
}

pvSystemDictionariesOutcome pvWriteSystemDictionaries(
  const std::string& caseDir, const pvCaseSettings& settings)
{
  if (!pvIsChosen(QString::fromStdString(caseDir)))
  {
    return pvSystemDictionariesOutcome::NoCaseFolder;
  }
  // The folder has to exist before the writes below, which all go into it.
  pvMakeDirectory(pvCasePath(caseDir, "system"));

  // Without an iteration count the old controlDict (if any) stays as it was;
  // the other dictionaries do not depend on it, and the mesh conversion needs
  // createPatchDict, fvSchemes and fvSolution.
  int iterations = 0;
  const bool counted = pvLeadingInteger(settings.maxFlowIter, iterations);
  if (counted)
  {
    pvWriteTextFile(pvCasePath(caseDir, "system/controlDict"), pvControlDictText(iterations));
  }
  pvWriteTextFile(pvCasePath(caseDir, "system/createPatchDict"), pvCreatePatchDictText());
  pvWriteTextFile(pvCasePath(caseDir, "system/fvSchemes"), pvFvSchemesText(settings.solver));
  pvWriteTextFile(pvCasePath(caseDir, "system/fvSolution"), pvFvSolutionText(settings.solver));
  // The outcome reflects the iteration count only; the results of the single writes do not enter
  // into it.
  return counted ? pvSystemDictionariesOutcome::Written
                 : pvSystemDictionariesOutcome::NoIterationCount;
}
