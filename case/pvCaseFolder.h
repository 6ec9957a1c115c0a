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

// The folder and file steps of the case take their paths literally: every
// byte but "/" belongs to a name, so a case folder called "back\slash" or
// "a b 'c'" gets its files inside it and nowhere else.

/// Creates the folder at `path` with any missing parents. Returns true when
/// the folder exists afterwards (an existing one is fine).
bool pvMakeDirectory(const std::string& path);

/// Removes the folder at `path` with everything in it. Anything else at that
/// path (a file, a link) is left alone. Returns true when no folder is there
/// afterwards, which includes a path that names nothing.
bool pvRemoveDirectory(const std::string& path);

/// Removes the file (or link) at `path`; a folder of that name stays.
/// Returns true when nothing but possibly such a folder is there afterwards.
bool pvRemoveFile(const std::string& path);

#endif
