#ifndef pvShell_h
#define pvShell_h

#include <string>
#include <vector>

/// Quotes one word for the POSIX shell: the result reaches the program as
/// exactly that word, whatever it holds (blanks, quotes, $(...), ;, newlines),
/// except NUL bytes, which no program argument can hold: they are left out.
std::string pvShellQuote(const std::string& word);

/// Joins already composed pieces of a command line with single blanks.
std::string pvJoinCommand(const std::vector<std::string>& pieces);

/// The container command that runs `jobLine` inside the Korvex image with
/// `mountSource` (a host folder) mounted read-write as the working directory.
/// With a `containerName` (see pvContainerName) the container is given that
/// name, by which it can be stopped while it runs.
std::string pvContainerCommand(const std::string& mountSource, const std::string& jobLine,
  const std::string& containerName = std::string());

/// The name for the container of a job of kind `kind` ("run", say) in the
/// case folder `caseDir`: "pellunor-", the kind, the folder's own name in the
/// letters the engine takes in names, and a short hash of the whole path. The
/// same case gives the same name, so the engine itself refuses a second such
/// container while one runs (two runs appending to one log would spoil it).
std::string pvContainerName(const std::string& kind, const std::string& caseDir);

/// "docker stop " followed by `containerName` as one word: the engine asks
/// the container to end, and ends it once its grace time is over.
std::string pvContainerStopCommand(const std::string& containerName);

/// The value of the container's --mount option for `mountSource`. Docker
/// reads that value as one line of comma separated fields, so a source that
/// holds a comma, a double quote or a line break is given as a quoted field;
/// any other source appears as it is.
std::string pvMountValue(const std::string& mountSource);

/// A host command: `head` (the program and its fixed options, taken as they
/// are) followed by each of `words` as one shell-quoted word.
std::string pvHostCommand(const std::string& head, const std::vector<std::string>& words);

/// "chmod -R 755 " followed by `path` as one word.
std::string pvChmodCommand(const std::string& path);

/// The Docker probe: "docker -v > " followed by `probePath` as one word, so
/// the engine's version line lands in that file.
std::string pvDockerProbeCommand(const std::string& probePath);

#endif
