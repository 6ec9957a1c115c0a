#include "jobs/pvDockerProbe.h"

#include "case/pvCaseFolder.h"
#include "case/pvNumberText.h"

#include <fstream>
#include <sstream>

std::vector<double> pvExtractDoubles(const std::string& text)
{
  std::vector<double> numbers;
  std::istringstream tokens(text);
  std::string token;
  while (tokens >> token)
  {
    if (token.front() == '(')
    {
      token.erase(0, 1);
    }
    if (!token.empty() && token.back() == ')')
    {
      token.pop_back();
    }
    if (token.empty())
    {
      continue;
    }
    const double value = pvLeadingNumber(token);
    if (value != 0.0)
    {
      numbers.push_back(value);
    }
  }
  return numbers;
}

pvDockerProbeResult pvReadDockerProbe(const std::string& probePath)
{
  pvDockerProbeResult result;
  std::ifstream file(probePath, std::ios::in | std::ios::binary);
  result.opened = static_cast<bool>(file);
  std::string line;
  while (result.opened && std::getline(file, line))
  {
    if (!file.eof())
    {
      line += '\n';
    }
    if (line.find("Docker version") != std::string::npos)
    {
      const std::vector<double> numbers = pvExtractDoubles(line);
      if (!numbers.empty() && numbers.front() >= 19.0)
      {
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
