#ifndef pvDockerProbe_h
#define pvDockerProbe_h

#include "text/pvReport.h"

#include <string>

/// What one Docker probe saw in its output file.
struct pvDockerProbeResult
{
  /// The output file could be opened.
  bool opened = false;
  /// A "Docker version" line named version 19 or later.
  bool found = false;
  /// The last line of the file, with its line break; empty without lines.
  std::string lastLine;
};

/// Reads the probe's output file line by line and deletes it, so that no
/// probe file is ever left in the case folder.
pvDockerProbeResult pvReadDockerProbe(const std::string& probePath);

/// Runs the Docker probe into the file at `probePath` (checkDocker.txt of the
/// case folder) and reads it. Whatever stands at that path is removed first:
/// the shell's redirection would write through a link planted there.
pvDockerProbeResult pvProbeDocker(const std::string& probePath);

/// What the user is told of a probe: the engine's version line when it was
/// found, why every container step is impossible when not.
pvReport pvDockerProbeReport(const pvDockerProbeResult& probe);

#endif
