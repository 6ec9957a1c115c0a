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
  // itself closes the quotes, is escaped, and opens them again.
  std::string quoted = "'";
  for (char c : word)
  {
    if (c == '\'')
    {
      quoted += "'\\''";
    }
    else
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

std::string pvContainerCommand(const std::string& mountSource, const std::string& jobLine)
{
  const std::string mount =
    std::string("type=bind,src=") + mountSource + ",target=" + MountPoint;
  const std::string script = std::string(KorvexEnvironment) + jobLine;
  return pvJoinCommand({ "docker", "run", "-i", "--rm", "-u", KorvexUser, "--mount",
    pvShellQuote(mount), "-w", MountPoint, KorvexImage, "bash", "-c", pvShellQuote(script) });
}
