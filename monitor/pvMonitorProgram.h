#ifndef pvMonitorProgram_h
#define pvMonitorProgram_h

#include <string>

/// The monitor program pvGUI.py exactly as it stands in the source tree,
/// embedded in the plug-in as a Qt resource.
std::string pvMonitorProgramText();

#endif
