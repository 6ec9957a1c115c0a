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

std::string pvContainerCommand(
  const std::string& mountSource, const std::string& jobLine, const std::string& containerName)
{
  const std::string mount = pvMountValue(mountSource);
  const std::string script = std::string(KorvexEnvironment) + jobLine;
  std::vector<std::string> words = { "docker", "run", "-i", "--rm" };
  if (!containerName.empty())
  {
    words.push_back("--name");
    words.push_back(pvShellQuote(containerName));
  }
  for (const std::string& word : { std::string("-u"), std::string(KorvexUser),
         std::string("--mount"), pvShellQuote(mount), std::string("-w"), std::string(MountPoint),
         std::string(KorvexImage), std::string("bash"), std::string("-c"), pvShellQuote(script) })
  {
    words.push_back(word);
  }
  return pvJoinCommand(words);
}

std::string pvContainerName(const std::string& kind, const std::string& caseDir)
{
  // The engine takes [a-zA-Z0-9][a-zA-Z0-9_.-]* as a name. The folder's own
  // name says which case a container belongs to (in `docker ps`); the hash of
  // the whole path keeps two folders of the same name apart.
  std::string path = caseDir;
  while (path.size() > 1 && path.back() == '/')
  {
    path.pop_back();
  }
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string readable;
  for (char c : base)
  {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
      c == '_' || c == '.' || c == '-';
    if (readable.size() < 40)
    {
      readable += plain ? c : '-';
    }
  }
  // FNV-1a over the path's bytes.
  unsigned long long hash = 1469598103934665603ULL;
  for (unsigned char c : path)
  {
    hash = (hash ^ c) * 1099511628211ULL;
  }
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (int shift = 28; shift >= 0; shift -= 4)
  {
    hex += digits[(hash >> shift) & 0xf];
  }
  std::string name = "pellunor-" + kind + "-";
  if (!readable.empty())
  {
    name += readable + "-";
  }
  return name + hex;
}

std::string pvContainerStopCommand(const std::string& containerName)
{
  return pvHostCommand("docker stop", { containerName });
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
