/*
 * Copies the template to the output, trying the names in order at each position.
 */
#include "text/pvScriptTemplate.h"

std::string pvFillTemplate(const std::string& templateText,
  const std::vector<std::pair<std::string, std::string>>& values)
{
  std::string filled;
  filled.reserve(templateText.size());
  std::string::size_type at = 0;
  while (at < templateText.size())
  {
    bool replaced = false;
    // The first match wins: a name that begins another, as "__N" begins "__Np", must come after
    // it.
    for (const auto& value : values)
    {
      // An empty name would match without advancing and loop for ever.
      if (!value.first.empty() && templateText.compare(at, value.first.size(), value.first) == 0)
      {
        filled += value.second;
        at += value.first.size();
        replaced = true;
        break;
      }
    }
    if (!replaced)
    {
      filled += templateText[at];
      ++at;
    }
  }
  return filled;
}
