#ifndef pvFieldFiles_h
#define pvFieldFiles_h

#include <string>
#include <vector>

struct FreeStreamState;

/// One initial-field file of the case: its name in 0 and 0.orig and its whole
/// text, closing banner and final newline included.
struct pvFieldFile
{
  std::string name;
  std::string text;
};

/// The field files of a solver class in the order they are written:
/// epsilon, k, nut, nuTilda, omega, U, p, and for the compressible solvers
/// alphat and T. The internal values come from `state`; the boundary
/// conditions are fixed per solver class.
std::vector<pvFieldFile> pvFieldFiles(const FreeStreamState& state, bool incompressible);

/// Writes the field files into caseDir/0.orig and, once the run script has
/// been written, into caseDir/0 as well. Before that only 0.orig is written
/// (files an earlier call left there stay); from then on 0.orig is rebuilt
/// from nothing while an existing 0 keeps its other files. Directories and
/// files that cannot be made are passed over. A case folder that is not
/// chosen (fewer than two characters) is left alone: nothing is created,
/// removed or written.
void pvWriteFieldFiles(const std::string& caseDir, const FreeStreamState& state,
  bool incompressible, bool runScriptWritten);

#endif
