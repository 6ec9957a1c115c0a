#ifndef pvTextFile_h
#define pvTextFile_h

#include <QString>

#include <string>

/// Writes `text` to `path` in one go. The text goes into a new file beside
/// `path`, which then replaces whatever stood at `path`: a link there is
/// replaced, never written through (a case folder may come from someone
/// else, with links to files outside it), and a write that fails halfway
/// leaves the old file as it was. The new file gets the permissions a new
/// file gets (0666 less the umask); a replaced regular file keeps its own.
/// Returns false when nothing could be written (a folder at `path`, a folder
/// that cannot be written); callers that pass over such files simply ignore
/// the result.
bool pvWriteTextFile(const std::string& path, const std::string& text);

/// Reads the whole file at `path` into `text`, following links. Only a
/// regular file is read: a FIFO, a device or a folder is never opened for
/// reading (a FIFO would block the client in open until a writer came).
/// Returns false (and leaves `text` empty) when the file cannot be read.
bool pvReadTextFile(const std::string& path, std::string& text);

/// True when `path` names a regular file (following links) that can be
/// opened for reading.
bool pvIsReadableRegularFile(const std::string& path);

/// The text of a resource embedded in the plug-in (a program template, the
/// monitor program), empty when there is no such resource. Resources are
/// named ":/pellunor/<folder>/<file>". Each folder's library is static, so
/// its resource file is registered by hand: the function of the folder that
/// reads it calls Q_INIT_RESOURCE(<folder>) first, outside any namespace as
/// the macro requires.
std::string pvReadResourceText(const QString& resourcePath);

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

/// True when `path` names a folder (or a link to one).
bool pvIsDirectory(const std::string& path);

/// The size of the file at `path` (after links) in bytes, -1 when there is none.
long long pvFileSize(const std::string& path);

/// True when `path` itself is a symbolic link (whatever it points at, or
/// whether it points at anything).
bool pvIsLink(const std::string& path);

/// True when `path` names a regular file (or a link to one).
bool pvIsFile(const std::string& path);

/// True when both paths name the same existing file (one may be a link to
/// the other).
bool pvSameFile(const std::string& a, const std::string& b);

#endif
