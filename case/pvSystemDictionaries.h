#ifndef pvSystemDictionaries_h
#define pvSystemDictionaries_h

#include "case/pvCaseSettings.h"

#include <string>

/// controlDict: the solver runs `iterations` steps and writes once at the end.
std::string pvControlDictText(int iterations);

/// createPatchDict: names and types the patches auto0 to auto4 of the
/// converted mesh symmetry1, symmetry2, wing and inout.
std::string pvCreatePatchDictText();

/// fvSchemes: bounded schemes, except the transonic solver's unbounded ones.
std::string pvFvSchemesText(pvSolver solver);

/// fvSolution: the linear solvers and the transonic or the common relaxation.
std::string pvFvSolutionText(pvSolver solver);

/// What writing the system dictionaries came to.
enum class pvSystemDictionariesOutcome
{
  Written,             ///< all four were attempted
  NoCaseFolder,        ///< the case folder is not chosen: nothing was touched
  NoIterationCount,    ///< "Maximum Flow Iterations" gives no 32-bit integer:
                       ///< controlDict was not written, the other three were
};

/// Creates caseDir/system and writes controlDict, createPatchDict, fvSchemes
/// and fvSolution into it; files that cannot be opened are passed over. The
/// iteration count is the leading integer of `settings.maxFlowIter`.
pvSystemDictionariesOutcome pvWriteSystemDictionaries(
  const std::string& caseDir, const pvCaseSettings& settings);

#endif
