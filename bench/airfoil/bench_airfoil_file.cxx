// How long choosing a large airfoil file takes: reading, checking and
// splitting a Selig file of a million points into the case's two profiles,
// as the panel does when the file is chosen. Prints the figure beside its
// target. The file is a NACA 4-digit airfoil with cosine spacing, written
// with eight decimals, as coordinate files of airfoil databases are.
//
//   bench_airfoil_file [points]      (default 1000000)
#include "mesh/pvAirfoilFile.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
const double Pi = 3.14159265358979323846;

/// NACA 2412: camber 2 %, at 40 %, thickness 12 %.
void nacaPoint(double x, bool upper, double& px, double& py)
{
  const double m = 0.02, p = 0.4, t = 0.12;
  const double yt = 5 * t *
    (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
      0.1036 * x * x * x * x);
  const double yc = x < p ? m / (p * p) * (2 * p * x - x * x)
                          : m / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
  const double dyc = x < p ? 2 * m / (p * p) * (p - x) : 2 * m / ((1 - p) * (1 - p)) * (p - x);
  const double theta = std::atan(dyc);
  px = upper ? x - yt * std::sin(theta) : x + yt * std::sin(theta);
  py = upper ? yc + yt * std::cos(theta) : yc - yt * std::cos(theta);
}

void writeSelig(const std::string& path, long points)
{
  std::ofstream out(path);
  out << "NACA 2412 (" << points << " points)\n";
  const long perSurface = points / 2;
  char line[64];
  // Trailing edge over the upper surface to the leading edge, back along the lower.
  for (long i = perSurface; i >= 0; --i)
  {
    double x = 0, y = 0;
    nacaPoint(0.5 * (1 - std::cos(Pi * i / perSurface)), true, x, y);
    std::snprintf(line, sizeof(line), "%11.8f %11.8f\n", x, y);
    out << line;
  }
  for (long i = 1; i <= perSurface; ++i)
  {
    double x = 0, y = 0;
    nacaPoint(0.5 * (1 - std::cos(Pi * i / perSurface)), false, x, y);
    std::snprintf(line, sizeof(line), "%11.8f %11.8f\n", x, y);
    out << line;
  }
}
}

int main(int argc, char** argv)
{
  const long points = argc > 1 ? std::atol(argv[1]) : 1000000;
  char folder[] = "/tmp/pellunor-bench-XXXXXX";
  if (!mkdtemp(folder))
  {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string caseDir = folder;
  const std::string chosen = caseDir + "/naca2412.dat";
  writeSelig(chosen, points);

  double best = 1e300;
  bool ok = true;
  for (int round = 0; round < 3; ++round)
  {
    const auto start = std::chrono::steady_clock::now();
    const pvAirfoilFile airfoil = pvReadAirfoilFile(chosen);
    const pvSplitProfiles split = pvWriteSplitProfiles(caseDir, airfoil, chosen);
    const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ok = ok && airfoil.fault == pvProfileFault::None && airfoil.form == pvAirfoilForm::Selig &&
      split.written;
    best = std::min(best, seconds);
  }
  std::printf("read, check and split a Selig file of %ld points: %.3f s (target: under 1 s "
              "for 1000000 points)%s\n",
    points, best, ok ? "" : "  -- the file was not read as one airfoil");
  std::string command = "rm -rf '" + caseDir + "'";
  if (std::system(command.c_str()) != 0)
  {
    return 1;
  }
  return ok ? 0 : 1;
}
