/*
 * Builds the warning for a rejected count, quoting only an excerpt of the field's text.
 */
#include "text/pvReport.h"

#include "text/pvExcerpt.h"
#include "text/pvText.h"

pvReport pvNotWholeNumberReport(
  const QString& field, const QString& quantity, const QString& text, const QString& notWritten)
{
  // The four-argument arg() substitutes in one pass, so a "%2" typed into the field stays as it
  // is.
  return pvReport::warning(
    pvText::tr("       %1 is not a whole number       ").arg(field),
    pvText::tr(
      "\"%1\" does not start with a whole number between -2147483648 and 2147483647. "
      "Enter the number of %2 in %3; %4 was not written.")
      .arg(pvExcerpt(text), quantity, field, notWritten));
}
