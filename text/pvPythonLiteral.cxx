#include "text/pvPythonLiteral.h"

#include <cstdio>

std::string pvPythonQuotedText(const std::string& text)
{
  std::string quoted;
  for (const char c : text)
  {
    const unsigned char byte = static_cast<unsigned char>(c);
    switch (c)
    {
      case '\\':
        quoted += "\\\\";
        break;
      case '\'':
        quoted += "\\'";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f)
        {
          // Other control characters cannot stand in a literal as they are.
          char escape[5];
          std::snprintf(escape, sizeof(escape), "\\x%02x", byte);
          quoted += escape;
        }
        else
        {
          // Bytes of multi-byte UTF-8 characters stay as they are: python
          // reads its source as UTF-8.
          quoted += c;
        }
    }
  }
  return quoted;
}
