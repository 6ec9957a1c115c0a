/*
 * Measures the shown widgets of a form against the room they have and gathers a readable line for
 * each shortage found. pvLayoutProblems walks the form's descendants, checks their horizontal span
 * and hands labels, push buttons, combos and line edits to a check for their kind. These checks
 * compare font metrics with the room that style, margins and icons leave, and append to one shared
 * list. The form must be shown and laid out first, since hidden widgets are passed over and sizes
 * are taken as they stand.
 */
#include "pvLayoutCheck.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <climits>

namespace
{
// Both values go into one arg call, so a %1 inside the widget's text is not filled in here. A
// widget without an object name goes by its class name.
QString describe(const QWidget* widget, const QString& text)
{
  const QString name = widget->objectName().isEmpty()
    ? QString::fromLatin1(widget->metaObject()->className())
    : widget->objectName();
  return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

/// The pieces of `text` that a wrapping label cannot break, by Unicode's
/// line-break rules (which QTextLayout follows).
QStringList unbreakablePieces(const QString& text)
{
  // "Mesh size: 10" gives "Mesh", "size:" and "10". The pieces are trimmed because a blank at the
  // end of a line needs no room.
  QStringList pieces;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
  int start = 0;
  while (finder.toNextBoundary() != -1)
  {
    pieces << text.mid(start, finder.position() - start).trimmed();
    start = finder.position();
  }
  return pieces;
}

QString plainText(const QLabel* label)
{
  if (label->textFormat() == Qt::RichText ||
    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
  {
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
  }
  return label->text();
}

QString buttonText(const QAbstractButton* button)
{
  QString text = button->text();
  // A mnemonic's marker is not drawn.
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  // The doubled marker is parked as \x01 first, or this step would remove it too: "Save && Run"
  // ends as "Save & Run", "&Open" as "Open".
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

void checkLabel(const QLabel* label, QStringList& problems)
{
  const QString text = plainText(label);
  if (text.trimmed().isEmpty())
  {
    return;
  }
  const QFontMetrics metrics = label->fontMetrics();
  // Qt's default indent is negative and means automatic, so only a positive one is added.
  const int margin = label->margin() + (label->indent() > 0 ? label->indent() : 0);
  const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
  if (label->wordWrap())
  {
    for (const QString& piece : unbreakablePieces(text))
    {
      if (metrics.horizontalAdvance(piece) > room.width())
      {
        problems << QStringLiteral("%1: \"%2\" needs %3 px, the label is %4 px wide")
                      .arg(describe(label, text), piece)
                      .arg(metrics.horizontalAdvance(piece))
                      .arg(room.width());
      }
    }
    // Pieces that fit in width can still wrap into too many lines, so the height is checked as
    // well.
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height())
    {
      problems << QStringLiteral("%1: its lines need %2 px, the label is %3 px high")
                    .arg(describe(label, text))
                    .arg(needed)
                    .arg(label->height());
    }
    return;
  }
  int widest = 0;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines)
  {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  // One pixel of height is forgiven: two lines of 15 px need 30, so a room of 29 passes and 28 is
  // reported.
  if (widest > room.width() || metrics.height() * lines.size() > room.height() + 1)
  {
    problems << QStringLiteral("%1: needs %2x%3 px, has %4x%5 px")
                  .arg(describe(label, text))
                  .arg(widest)
                  .arg(metrics.height() * lines.size())
                  .arg(room.width())
                  .arg(room.height());
  }
}

void checkButton(const QPushButton* button, QStringList& problems)
{
  const QString text = buttonText(button);
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = text;
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  if (button->isDefault())
  {
    option.features |= QStyleOptionButton::DefaultButton;
  }
  int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  if (!button->icon().isNull())
  {
    // The icon shares the contents with the text: of 100 px, a 16 px icon and a gap of 4 leave 80.
    room -= button->iconSize().width() + 4;
  }
  const int needed = button->fontMetrics().horizontalAdvance(text);
  if (needed > room)
  {
    problems << QStringLiteral("%1: the text needs %2 px, the button has %3 px")
                  .arg(describe(button, text))
                  .arg(needed)
                  .arg(room);
  }
}

void checkCombo(const QComboBox* combo, QStringList& problems)
{
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  const int room =
    combo->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
      .width();
  // Every item is measured, not just the current one, since the user may choose any of them.
  for (int i = 0; i < combo->count(); ++i)
  {
    const int needed = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
    if (needed > room)
    {
      problems << QStringLiteral("%1: the item \"%2\" needs %3 px, the field has %4 px")
                    .arg(describe(combo, QString()), combo->itemText(i))
                    .arg(needed)
                    .arg(room);
    }
  }
}

void checkLineEdit(const QLineEdit* edit, QStringList& problems)
{
  // The text area: the frame and Qt's fixed margins of two pixels a side.
  const int frame =
    edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
  const QMargins margins = edit->textMargins();
  // A field 100 px wide with a frame of 2 and no text margins has 100 - 4 - 4 = 92 px for its
  // text.
  const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
  const int needed = edit->fontMetrics().horizontalAdvance(edit->displayText());
  if (needed > room)
  {
    problems << QStringLiteral("%1: the text needs %2 px, the field has %3 px")
                  .arg(describe(edit, edit->text()))
                  .arg(needed)
                  .arg(room);
  }
}
}

// An empty list means that no shortage was found. `visibleArea` has to be an ancestor of the
// widgets, as mapTo requires.
QStringList pvLayoutProblems(const QWidget* form, const QWidget* visibleArea)
{
  QStringList problems;
  for (const QWidget* widget : form->findChildren<QWidget*>())
  {
    // Only what is on the screen; the parts of a combo are judged with it.
    if (!widget->isVisible() || widget->isWindow() || qobject_cast<QComboBox*>(widget->parent()))
    {
      continue;
    }
    const QPoint topLeft = widget->mapTo(visibleArea, QPoint(0, 0));
    // Only the horizontal span counts; a widget above or below the visible area is not reported.
    // One that sticks out still has its text checked, so it can add two lines.
    if (topLeft.x() < 0 || topLeft.x() + widget->width() > visibleArea->width())
    {
      problems << QStringLiteral("%1: spans x %2 to %3, but only 0 to %4 is in view")
                    .arg(describe(widget, QString()))
                    .arg(topLeft.x())
                    .arg(topLeft.x() + widget->width())
                    .arg(visibleArea->width());
    }
    if (auto* label = qobject_cast<const QLabel*>(widget))
    {
      checkLabel(label, problems);
    }
    else if (auto* button = qobject_cast<const QPushButton*>(widget))
    {
      checkButton(button, problems);
    }
    else if (auto* combo = qobject_cast<const QComboBox*>(widget))
    {
      checkCombo(combo, problems);
    }
    else if (auto* edit = qobject_cast<const QLineEdit*>(widget))
    {
      checkLineEdit(edit, problems);
    }
  }
  return problems;
}
