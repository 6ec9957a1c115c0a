#ifndef pvFoamCase_h
#define pvFoamCase_h

#include <string>
#include <vector>

// How the client's OpenFOAM reader sees a case: it opens the case through an
// empty marker file in the case folder, and it lists every folder whose name
// is a number as a time step.

/// The marker file's name: the case folder's own name with ".foam", so that
/// the reader's entry in the Pipeline Browser names the case ("case.foam"
/// when the folder has no name of its own).
std::string pvFoamMarkerName(const std::string& caseDir);

/// The solution folders of the case: subfolders whose whole name is a number
/// greater than 0 (0 holds the initial fields), in the order of their times.
std::vector<std::string> pvSolutionFolders(const std::string& caseDir);

#endif
