/*
 * Generates the initial and boundary condition files of an OpenFOAM case from a free-stream state.
 * pvFieldFiles describes each field as a pvFieldLayout row, and fieldText turns a row into a whole
 * file, adding the two symmetry patches that every field shares. pvWriteFieldFiles takes these
 * texts and puts the same set into one or two time folders, depending on whether the run script
 * has been written. The caller has to pass a state and a solver class that belong together, since
 * the values are written as they come.
 */
#include "case/pvFieldFiles.h"

#include "case/pvCaseFolder.h"
#include "case/pvFreeStream.h"
#include "text/pvFoamHeader.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <utility>

namespace
{
using pvEntries = std::vector<std::pair<std::string, std::string>>;

// One block of boundaryField. The key is written as it stands, so a pattern has to bring its own
// double quotes; the entries are a vector of pairs, not a map, to keep their written order.
struct pvPatch
{
  std::string key;
  pvEntries entries;
};

/// How one field file differs from the others.
struct pvFieldLayout
{
  std::string name;
  std::string className;
  std::string dimensions;
  std::string internalValue;
  int internalValueColumn; ///< 15 in epsilon and U, 17 in the others
  pvPatch wall;
  pvPatch inout;
  int emptyLinesBeforeBanner;
  bool emptyLineAfterInout;
};

// Patch keys stand four blanks in; their keywords eight, with the values
// from column 25 on.
std::string patchText(const pvPatch& patch)
{
  std::string text = "    " + patch.key + "\n    {\n";
  for (const auto& entry : patch.entries)
  {
    text += pvFoamEntry(8, entry.first, 25, entry.second);
  }
  return text + "    }\n";
}

std::string fieldText(const pvFieldLayout& field)
{
  const pvPatch symmetry1 = { "symmetry1", { { "type", "symmetry" } } };
  const pvPatch symmetry2 = { "symmetry2", { { "type", "symmetry" } } };

  std::string text = pvFoamHeader(field.className, "0", field.name);
  text += pvFoamSeparator() + "\n\n";
  text += pvFoamEntry(0, "dimensions", 17, field.dimensions) + "\n";
  text += pvFoamEntry(0, "internalField", field.internalValueColumn,
            "uniform " + field.internalValue) +
    "\n";
  text += "boundaryField\n{\n";
  text += patchText(field.wall);
  text += patchText(symmetry1);
  text += patchText(symmetry2);
  text += patchText(field.inout);
  if (field.emptyLineAfterInout)
  {
    text += "\n";
  }
  text += "}\n";
  // Parentheses are needed here: braces would make a string of two characters instead of a run of
  // line breaks. The count must not be negative, as the cast would turn it into a huge size; the
  // rows below use 1 to 3.
  text += std::string(static_cast<std::size_t>(field.emptyLinesBeforeBanner), '\n');
  return text + pvFoamClosingBanner() + "\n";
}
}

std::vector<pvFieldFile> pvFieldFiles(const FreeStreamState& state, bool incompressible)
{
  // The wall patch keys are regular expressions over patch names, hence the
  // double quotes.
  const std::string wingKey = "\"(wing.*)\"";
  // OpenFOAM matches a pattern against the whole patch name. A patch called wingtip is thus
  // covered by the incompressible key but not by the compressible one, which takes just wing and
  // wingte. Only epsilon and omega use this key.
  const std::string wallFunctionKey = incompressible ? wingKey : "\"(wing|wingte)\"";
  const std::string thermalKey = "\"wing.*\"";
  // OpenFOAM expands this to the file's own internalField entry, "uniform" included, so the
  // patches follow the internal value without repeating it.
  const std::string internal = "$internalField";
  // Sets inletValue where the flow enters through the patch and a zero gradient where it leaves,
  // so one patch can serve as both inlet and outlet.
  const pvEntries inletOutlet = { { "type", "inletOutlet" }, { "inletValue", internal },
    { "value", internal } };

  // The rows are filled by position, so their values must keep the member order of pvFieldLayout,
  // and the row order becomes the order of the files. nut and nuTilda both start from nuTilda0.
  // The dimensions of p change with the solver class: incompressible solvers work with pressure
  // divided by density, the others with pressure itself, and p0 has to be given to match.
  std::vector<pvFieldLayout> layouts = {
    { "epsilon", "volScalarField", "[0 2 -3 0 0 0 0]", pvDefaultNumber(state.epsilon0), 15,
      { wallFunctionKey, { { "type", "epsilonWallFunction" }, { "value", internal } } },
      { "inout", inletOutlet }, 1, false },
    { "k", "volScalarField", "[0 2 -2 0 0 0 0]", pvDefaultNumber(state.k0), 17,
      { wingKey, { { "type", "kqRWallFunction" }, { "value", internal } } },
      { "inout", inletOutlet }, 3, false },
    { "nut", "volScalarField", "[0 2 -1 0 0 0 0]", pvDefaultNumber(state.nuTilda0), 17,
      { wingKey, { { "type", "nutUSpaldingWallFunction" }, { "value", internal } } },
      { "inout", { { "type", "calculated" }, { "value", internal } } }, 2, true },
    { "nuTilda", "volScalarField", "[0 2 -1 0 0 0 0]", pvDefaultNumber(state.nuTilda0), 17,
      { wingKey, { { "type", "fixedValue" }, { "value", "uniform 0.0" } } },
      { "inout", inletOutlet }, 2, false },
    { "omega", "volScalarField", "[0 0 -1 0 0 0 0]", pvDefaultNumber(state.omega0), 17,
      { wallFunctionKey,
        { { "type", "omegaWallFunction" }, { "value", internal }, { "blended", "true" } } },
      { "inout", inletOutlet }, 3, false },
    { "U", "volVectorField", "[0 1 -1 0 0 0 0]", "(" + pvDefaultNumber(state.U0) + " 0 0)", 15,
      { wingKey, { { "type", "fixedValue" }, { "value", "uniform (0 0 0)" } } },
      { "inout", inletOutlet }, 2, false },
    { "p", "volScalarField", incompressible ? "[0 2 -2 0 0 0 0]" : "[1 -1 -2 0 0 0 0]",
      pvDefaultNumber(state.p0), 17, { wingKey, { { "type", "zeroGradient" } } },
      { "inout", { { "type", "fixedValue" }, { "value", internal } } }, 2, false },
  };
  // The thermal fields belong to the compressible solvers alone and come last, after the seven
  // common ones.
  if (!incompressible)
  {
    layouts.push_back({ "alphat", "volScalarField", "[1 -1 -1 0 0 0 0]",
      pvDefaultNumber(state.alphat0), 17,
      { thermalKey, { { "type", "compressible::alphatWallFunction" }, { "value", internal } } },
      { "inout", { { "type", "calculated" }, { "value", internal } } }, 2, false });
    layouts.push_back({ "T", "volScalarField", "[0 0 0 1 0 0 0]", pvDefaultNumber(state.T0), 17,
      { thermalKey, { { "type", "fixedValue" }, { "value", internal } } },
      { "inout", inletOutlet }, 2, false });
  }

  std::vector<pvFieldFile> files;
  for (const pvFieldLayout& layout : layouts)
  {
    files.push_back({ layout.name, fieldText(layout) });
  }
  return files;
}

void pvWriteFieldFiles(const std::string& caseDir, const FreeStreamState& state,
  bool incompressible, bool runScriptWritten)
{
  if (!pvIsChosen(QString::fromStdString(caseDir)))
  {
    return;
  }
  const std::vector<pvFieldFile> files = pvFieldFiles(state, incompressible);

  // Once the run script exists both sets must hold exactly the current
  // solver's files: 0.orig starts from nothing (the run launch clears 0).
  std::vector<std::string> folders = { "0.orig" };
  if (runScriptWritten)
  {
    // Removing the folder drops files the current class lacks: after a change from compressible to
    // incompressible, alphat and T would otherwise stay in 0.orig.
    pvRemoveDirectory(pvCasePath(caseDir, "0.orig"));
    pvMakeDirectory(pvCasePath(caseDir, "0"));
    folders.push_back("0");
  }
  // Has to come after the removal above, or the writes below would find no folder.
  pvMakeDirectory(pvCasePath(caseDir, "0.orig"));

  for (const std::string& folder : folders)
  {
    for (const pvFieldFile& file : files)
    {
      pvWriteTextFile(pvCasePath(caseDir, folder + "/" + file.name), file.text);
    }
  }
}
