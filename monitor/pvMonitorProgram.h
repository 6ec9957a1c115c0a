#ifndef pvMonitorProgram_h
#define pvMonitorProgram_h

#include <string>

/// The monitor program pvGUI.py exactly as it stands in the source tree,
/// embedded in the plug-in as a Qt resource.
std::string pvMonitorProgramText();

/// Writes the monitor program into the case folder `caseDir` (whatever
/// stands at its path is replaced: a case from someone else may hold a
/// pvGUI.py of its own) and returns its path.
std::string pvWriteMonitorProgram(const std::string& caseDir);

#endif
