#include "text/pvNumberText.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <locale>
#include <sstream>

namespace
{
// The client runs in the user's locale, which may write a decimal comma;
// files, command lines and fields use the C forms whatever it is.
locale_t cLocale()
{
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}
}

std::string pvDefaultNumber(double value)
{
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << value;
  return stream.str();
}

std::string pvFixedNumberText(double value)
{
  // uselocale switches this thread alone, so jobs on other threads keep theirs.
  const locale_t previous = uselocale(cLocale());
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), "%f", value);
  uselocale(previous);
  return buffer;
}

QString pvFixedNumber(double value)
{
  return QString::fromStdString(pvFixedNumberText(value));
}

double pvLeadingNumber(const std::string& text)
{
  return strtod_l(text.c_str(), nullptr, cLocale());
}

double pvFieldNumber(const QString& text)
{
  // toDouble yields 0 for text that is not a number.
  return text.toDouble();
}

bool pvIsUsableFieldNumber(const QString& text)
{
  const double value = pvFieldNumber(text);
  return std::isfinite(value) && !(value == 0.0 && std::signbit(value));
}

bool pvLeadingInteger(const QString& text, int& value)
{
  const QByteArray bytes = text.toUtf8();
  const char* begin = bytes.constData();
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(begin, &end, 10);
  if (end == begin)
  {
    return false;
  }
  if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
  {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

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
