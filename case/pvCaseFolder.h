#ifndef pvCaseFolder_h
#define pvCaseFolder_h

#include <QString>

#include <string>

/// A case folder or a profile counts as chosen when its path holds at least
/// two characters: a cancelled dialog gives "", and the root "/" is never a
/// case folder.
bool pvIsChosen(const QString& path);

/// The path of a file or folder of the case: caseDir + "/" + relative.
std::string pvCasePath(const std::string& caseDir, const std::string& relative);

#endif
