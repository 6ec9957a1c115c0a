#ifndef pvReport_h
#define pvReport_h

#include <QString>

/// What the user is told of an action: the panel shows it as a message box
/// (the kind gives its icon), the command line prints it. The texts are
/// translated already; an empty informative or detailed text is left out.
struct pvReport
{
  enum class Kind
  {
    None,        ///< nothing to tell
    Information,
    Warning,
  };
  Kind kind = Kind::None;
  QString text;
  QString informativeText;
  QString detailedText;

  bool empty() const { return this->kind == Kind::None; }
  bool isWarning() const { return this->kind == Kind::Warning; }

  static pvReport information(const QString& text, const QString& informativeText = QString(),
    const QString& detailedText = QString())
  {
    return { Kind::Information, text, informativeText, detailedText };
  }
  static pvReport warning(const QString& text, const QString& informativeText = QString(),
    const QString& detailedText = QString())
  {
    return { Kind::Warning, text, informativeText, detailedText };
  }
};

/// The warning about an iteration count whose field holds no whole number:
/// names the field, quotes its text and says which file was not written.
pvReport pvNotWholeNumberReport(
  const QString& field, const QString& quantity, const QString& text, const QString& notWritten);

#endif
