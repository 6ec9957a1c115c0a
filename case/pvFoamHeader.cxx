/*
 * Builds the framing text of a case dictionary as plain strings: the header block, a separator and
 * a closing banner. No function keeps state or touches a file, so callers join the pieces in the
 * order they need.
 */
#include "case/pvFoamHeader.h"

namespace
{
// Header keywords are indented by four blanks and left-justified in a field
// of twelve characters.
std::string headerLine(const std::string& keyword, const std::string& value)
{
  std::string line = "    " + keyword;
  // "version" has 7 characters and gets 5 blanks; a keyword of 12 or more still gets one, which
  // keeps it apart from its value.
  line.append(keyword.size() < 12 ? 12 - keyword.size() : 1, ' ');
  return line + value + ";\n";
}
}

std::string pvFoamHeader(
  const std::string& className, const std::string& location, const std::string& object)
{
  std::string text = "FoamFile\n{\n";
  text += headerLine("version", "2.0");
  text += headerLine("format", "ascii");
  text += headerLine("class", className);
  if (!location.empty())
  {
    text += headerLine("location", "\"" + location + "\"");
  }
  text += headerLine("object", object);
  text += "}\n";
  return text;
}

std::string pvFoamSeparator()
{
  std::string line = "//";
  for (int i = 0; i < 37; ++i)
  {
    line += " *";
  }
  return line + " //";
}

std::string pvFoamClosingBanner()
{
  return "// " + std::string(73, '*') + " //";
}
