#ifndef pvCaseFolder_h
#define pvCaseFolder_h

#include "text/pvReport.h"

#include <QString>

#include <string>

/// A case folder or a profile counts as chosen when its path holds at least
/// two characters: a cancelled dialog gives "", and the root "/" is never a
/// case folder.
bool pvIsChosen(const QString& path);

/// The path of a file or folder of the case: caseDir + "/" + relative.
std::string pvCasePath(const std::string& caseDir, const std::string& relative);

/// The folders of a case that the plug-in writes into or removes from,
/// relative to the case folder.
extern const char* const pvCaseFolderNames[7];

/// The first of the case's folders that is a link (relative to the case,
/// "system"), empty when none is. A case may come from someone else: a
/// folder linked to a place outside would take the files written into it
/// there, and a removal in it would remove files there, so a case with such
/// a folder is written nothing into until the link is gone.
std::string pvLinkedCaseFolder(const std::string& caseDir);

/// The refusal of a case whose folders hold a link, naming the folder and
/// where it points; empty when the case may be written.
pvReport pvLinkedCaseFolderReport(const std::string& caseDir);

#endif
