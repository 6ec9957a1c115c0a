#include "jobs/pvShell.h"

namespace
{
const char* const KorvexImage = "korvex/opt-packages:v2.2.7";
const char* const KorvexUser = "korvexuser";
const char* const MountPoint = "/home/korvexuser/mount";
const char* const KorvexEnvironment = ". /home/korvexuser/korvex/loadKorvex.sh && ";
}

std::string pvShellQuote(const std::string& word)
{
  // Inside single quotes the shell takes every byte literally; a single quote
  // itself closes the quotes, is escaped, and opens them again. A NUL byte is
  // the one thing no word can carry (the command line ends at it), so it is
  // left out and the rest of the word stays.
  std::string quoted = "'";
  for (char c : word)
  {
    if (c == '\'')
    {
      quoted += "'\\''";
    }
    else if (c != '\0')
    {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

std::string pvJoinCommand(const std::vector<std::string>& pieces)
{
  std::string line;
  for (const std::string& piece : pieces)
  {
    if (!line.empty())
    {
      line += ' ';
    }
    line += piece;
  }
  return line;
}

std::string pvMountValue(const std::string& mountSource)
{
  std::string source = std::string("src=") + mountSource;
  if (source.find_first_of(",\"\r\n") != std::string::npos)
  {
    // Docker splits the value like a CSV line: a quoted field keeps its
    // commas and line breaks, and a double quote inside it is doubled.
    std::string field = "\"";
    for (char c : source)
    {
      field += c;
      if (c == '"')
      {
        field += '"';
      }
    }
    source = field + "\"";
  }
  return std::string("type=bind,") + source + ",target=" + MountPoint;
}

std::string pvContainerCommand(const std::string& mountSource, const std::string& jobLine)
{
  const std::string mount = pvMountValue(mountSource);
  const std::string script = std::string(KorvexEnvironment) + jobLine;
  return pvJoinCommand({ "docker", "run", "-i", "--rm", "-u", KorvexUser, "--mount",
    pvShellQuote(mount), "-w", MountPoint, KorvexImage, "bash", "-c", pvShellQuote(script) });
}

std::string pvHostCommand(const std::string& head, const std::vector<std::string>& words)
{
  std::vector<std::string> pieces = { head };
  for (const std::string& word : words)
  {
    pieces.push_back(pvShellQuote(word));
  }
  return pvJoinCommand(pieces);
}

std::string pvChmodCommand(const std::string& path)
{
  return pvHostCommand("chmod -R 755", { path });
}

std::string pvDockerProbeCommand(const std::string& probePath)
{
  return pvHostCommand("docker -v >", { probePath });
}
