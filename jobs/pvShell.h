#ifndef pvShell_h
#define pvShell_h

#include <string>
#include <vector>

/// Quotes one word for the POSIX shell: the result reaches the program as
/// exactly that word, whatever it holds (blanks, quotes, $(...), ;, newlines).
std::string pvShellQuote(const std::string& word);

/// Joins already composed pieces of a command line with single blanks.
std::string pvJoinCommand(const std::vector<std::string>& pieces);

/// The container command that runs `jobLine` inside the Korvex image with
/// `mountSource` (a host folder) mounted read-write as the working directory.
std::string pvContainerCommand(const std::string& mountSource, const std::string& jobLine);

#endif
