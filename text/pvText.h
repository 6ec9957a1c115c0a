#ifndef pvText_h
#define pvText_h

#include <QCoreApplication>

/// The translation of user-visible texts in code without a QObject: pvText::tr
/// translates in the panel's context (pqPellunor), so a text that the panel
/// and the command line both say is translated once, whichever says it.
struct pvText
{
  Q_DECLARE_TR_FUNCTIONS(pqPellunor)
};

#endif
