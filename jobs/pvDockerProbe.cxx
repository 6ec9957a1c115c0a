/*
 * Runs a shell command that leaves its findings in a file, reads that file once and turns the
 * outcome into a message for the user. The command's exit status is not used: the file's text
 * alone decides. pvProbeDocker blocks the calling thread until the command has ended.
 */
#include "jobs/pvDockerProbe.h"

#include "jobs/pvJob.h"
#include "jobs/pvShell.h"
#include "text/pvNumberText.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"

#include <fstream>
#include <sstream>

pvDockerProbeResult pvReadDockerProbe(const std::string& probePath)
{
  pvDockerProbeResult result;
  std::ifstream file(probePath, std::ios::in | std::ios::binary);
  result.opened = static_cast<bool>(file);
  std::string line;
  while (result.opened && std::getline(file, line))
  {
    // getline reaches the end of the file only on a last line without a newline, so none is added
    // there.
    if (!file.eof())
    {
      line += '\n';
    }
    if (line.find("Docker version") != std::string::npos)
    {
      const std::vector<double> numbers = pvExtractDoubles(line);
      if (!numbers.empty() && numbers.front() >= 19.0)
      {
        // Stays set whatever later lines say, while lastLine moves on with each line.
        result.found = true;
      }
    }
    result.lastLine = line;
  }
  file.close();
  // A folder that happens to bear the name stays.
  pvRemoveFile(probePath);
  return result;
}

pvDockerProbeResult pvProbeDocker(const std::string& probePath)
{
  pvRemoveFile(probePath);
  pvRunJobToEnd(pvDockerProbeCommand(probePath));
  return pvReadDockerProbe(probePath);
}

pvReport pvDockerProbeReport(const pvDockerProbeResult& probe)
{
  // An unopened file is tested first, since found is false then too.
  const QString text = !probe.opened ? pvText::tr("       Error -- No Docker Info       ")
    : probe.found                    ? pvText::tr("       Docker Successfully Found       ")
                                     : pvText::tr("      Docker Not Found     ");
  if (probe.found)
  {
    return pvReport::information(text, QString::fromUtf8(probe.lastLine.c_str()));
  }
  return pvReport::warning(text,
    pvText::tr("Without Docker, mesh generation/transformation and running optimization is not "
               "possible"));
}
