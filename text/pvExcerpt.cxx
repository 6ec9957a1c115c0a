/*
 * Cuts the text at its first line break or at the limit; even "ab\n" becomes "ab...".
 */
#include "text/pvExcerpt.h"

QString pvExcerpt(const QString& text, int maxCharacters)
{
  int end = 0;
  while (end < text.size() && end < maxCharacters && text[end] != '\n' && text[end] != '\r')
  {
    ++end;
  }
  if (end == text.size())
  {
    return text;
  }
  return text.left(end) + QStringLiteral("...");
}
