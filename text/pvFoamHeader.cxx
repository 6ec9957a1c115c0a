/*
 * Builds text pieces for dictionary files as strings and writes no file itself. The header block
 * goes through the same padding rule as single entries, so its values line up.
 */
#include "text/pvFoamHeader.h"

std::string pvFoamEntry(int indent, const std::string& keyword, int valueColumn,
  const std::string& value, const char* lineEnd)
{
  std::string line(static_cast<std::size_t>(indent), ' ');
  line += keyword;
  // A column of 0 would otherwise turn -1 into a huge size_t.
  const std::size_t width = valueColumn > 1 ? static_cast<std::size_t>(valueColumn - 1) : 0;
  // With indent 4, "class" ends at 9 and gets 7 blanks before column 17; a line already 16 long
  // gets one.
  line.append(line.size() < width ? width - line.size() : 1, ' ');
  return line + value + ";" + lineEnd;
}

namespace
{
// Header keywords are indented by four blanks and left-justified in a field
// of twelve characters: their values start in column 17.
std::string headerLine(const std::string& keyword, const std::string& value)
{
  return pvFoamEntry(4, keyword, 17, value);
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
    // The quotes are added here; className and object go in as passed.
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
