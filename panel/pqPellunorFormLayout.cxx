/*
 * Fits the setup form to the visible width of the scroll area around it. pqKeepInView finds that
 * area and caps the form's maximum width whenever the form moves or the view is resized;
 * pqFormGrid then answers height questions at the capped width. Within the form, pqButtonRowLayout
 * picks a row or a stack through one test, which its height and its placement share, so that the
 * height asked for matches the arrangement made. pqBreakableName gives long names places to wrap.
 */
#include "pqPellunorFormLayout.h"

#include <QEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

//-----------------------------------------------------------------------------
pqButtonRowLayout::~pqButtonRowLayout()
{
  // The layout owns the items added to it; one handed out by takeAt() belongs to the caller and is
  // no longer in this list.
  qDeleteAll(this->Items);
}

//-----------------------------------------------------------------------------
void pqButtonRowLayout::addItem(QLayoutItem* item)
{
  this->Items.append(item);
}

//-----------------------------------------------------------------------------
int pqButtonRowLayout::count() const
{
  // Hidden items are counted too, so that indexes agree with itemAt() and takeAt().
  return this->Items.size();
}

//-----------------------------------------------------------------------------
QLayoutItem* pqButtonRowLayout::itemAt(int index) const
{
  // An index out of range gives null, which is how Qt's walks over a layout find its end.
  return this->Items.value(index);
}

//-----------------------------------------------------------------------------
QLayoutItem* pqButtonRowLayout::takeAt(int index)
{
  return index >= 0 && index < this->Items.size() ? this->Items.takeAt(index) : nullptr;
}

//-----------------------------------------------------------------------------
Qt::Orientations pqButtonRowLayout::expandingDirections() const
{
  return Qt::Horizontal;
}

//-----------------------------------------------------------------------------
bool pqButtonRowLayout::hasHeightForWidth() const
{
  // Without this Qt would reserve the height of sizeHint(), a single row, and stacked buttons
  // would not get their room.
  return true;
}

//-----------------------------------------------------------------------------
QList<QLayoutItem*> pqButtonRowLayout::shownItems() const
{
  QList<QLayoutItem*> shown;
  for (QLayoutItem* item : this->Items)
  {
    // The item of a hidden button reports itself empty, so it takes up neither width nor a gap.
    if (!item->isEmpty())
    {
      shown.append(item);
    }
  }
  return shown;
}

//-----------------------------------------------------------------------------
bool pqButtonRowLayout::fitsSideBySide(int width) const
{
  return this->sizeHint().width() <= width;
}

//-----------------------------------------------------------------------------
int pqButtonRowLayout::heightForWidth(int width) const
{
  const QList<QLayoutItem*> shown = this->shownItems();
  int tallest = 0;
  int stacked = 0;
  for (QLayoutItem* item : shown)
  {
    tallest = std::max(tallest, item->sizeHint().height());
    stacked += item->sizeHint().height();
  }
  // Two buttons 80 and 100 wide, both 24 high, with a spacing of 6 need 186: at a width of 200 the
  // answer is 24, at 150 it is 24 + 24 + 6 = 54.
  if (this->fitsSideBySide(width))
  {
    return tallest;
  }
  return stacked + std::max(0, static_cast<int>(shown.size()) - 1) * this->spacing();
}

//-----------------------------------------------------------------------------
QSize pqButtonRowLayout::minimumSize() const
{
  QSize least;
  for (QLayoutItem* item : this->shownItems())
  {
    // The minimum width is that of the widest button, not of the row; asking for the whole row
    // would keep the layout from ever becoming narrow enough to stack.
    least = least.expandedTo(item->sizeHint());
  }
  return least;
}

//-----------------------------------------------------------------------------
QSize pqButtonRowLayout::sizeHint() const
{
  const QList<QLayoutItem*> shown = this->shownItems();
  // The width starts with the gaps between the buttons; the maximum keeps it at zero when none is
  // shown.
  QSize hint(std::max(0, static_cast<int>(shown.size()) - 1) * this->spacing(), 0);
  for (QLayoutItem* item : shown)
  {
    hint.rwidth() += item->sizeHint().width();
    hint.setHeight(std::max(hint.height(), item->sizeHint().height()));
  }
  return hint;
}

//-----------------------------------------------------------------------------
void pqButtonRowLayout::setGeometry(const QRect& rect)
{
  QLayout::setGeometry(rect);
  const QList<QLayoutItem*> shown = this->shownItems();
  if (shown.isEmpty())
  {
    return;
  }
  if (this->fitsSideBySide(rect.width()))
  {
    // The room left over is shared out evenly.
    const int count = shown.size();
    const int spare = rect.width() - this->sizeHint().width();
    const int height = this->sizeHint().height();
    int x = rect.x();
    for (int i = 0; i < count; ++i)
    {
      // The remainder goes to the first buttons, one pixel each: a spare of 11 over three buttons
      // adds 4, 4 and 3, so the row ends exactly at the right edge.
      const int width = shown[i]->sizeHint().width() + spare / count + (i < spare % count ? 1 : 0);
      shown[i]->setGeometry(QRect(x, rect.y(), width, height));
      x += width + this->spacing();
    }
    return;
  }
  int y = rect.y();
  for (QLayoutItem* item : shown)
  {
    const int height = item->sizeHint().height();
    item->setGeometry(QRect(rect.x(), y, rect.width(), height));
    y += height + this->spacing();
  }
}

//-----------------------------------------------------------------------------
pqFormGrid::pqFormGrid(QWidget* form)
  : QGridLayout(form)
{
}

//-----------------------------------------------------------------------------
int pqFormGrid::heightForWidth(int width) const
{
  const QWidget* form = this->parentWidget();
  // With the form held to 290, a question for 600 is answered for 290, where wrapped labels and
  // stacked buttons need more height. A grid without a parent widget takes the width as given.
  return QGridLayout::heightForWidth(form ? std::min(width, form->maximumWidth()) : width);
}

//-----------------------------------------------------------------------------
int pqFormGrid::minimumHeightForWidth(int width) const
{
  const QWidget* form = this->parentWidget();
  return QGridLayout::minimumHeightForWidth(form ? std::min(width, form->maximumWidth()) : width);
}

//-----------------------------------------------------------------------------
QString pqBreakableName(const QString& text)
{
  // A zero-width space is a place to break a line, and shows nothing.
  const QChar breakHere(0x200B);
  const int longestRun = 12;
  QString breakable;
  int run = 0;
  for (const QChar c : text)
  {
    breakable += c;
    ++run;
    // Either kind of break restarts the count: "wing-upperprofile" gets one after the hyphen and
    // one after the twelve letters that follow.
    if (QStringLiteral("/\\_-.").contains(c) || run >= longestRun)
    {
      breakable += breakHere;
      run = 0;
    }
  }
  // For display only: with the added characters the text no longer matches the name on disk.
  return breakable;
}

//-----------------------------------------------------------------------------
pqKeepInView::pqKeepInView(QWidget* form)
  : QObject(form)
  , Form(form)
{
  // The form is also the parent, so this object goes when the form does and its plain pointer does
  // not outlive it.
  form->installEventFilter(this);
}

//-----------------------------------------------------------------------------
bool pqKeepInView::eventFilter(QObject* watched, QEvent* event)
{
  // A new parent can mean another scroll area, and a move changes the left margin that fit()
  // measures. Resizing the form is left out, as fit() causes it itself.
  const bool formMoved = watched == this->Form &&
    (event->type() == QEvent::Show || event->type() == QEvent::ParentChange ||
      event->type() == QEvent::Move);
  const bool viewResized =
    this->Area && watched == this->Area->viewport() && event->type() == QEvent::Resize;
  if (formMoved || viewResized)
  {
    this->fit();
  }
  return QObject::eventFilter(watched, event);
}

//-----------------------------------------------------------------------------
void pqKeepInView::fit()
{
  QScrollArea* area = nullptr;
  // The nearest scroll area above the form is the one taken.
  for (QWidget* parent = this->Form->parentWidget(); parent && !area;
       parent = parent->parentWidget())
  {
    area = qobject_cast<QScrollArea*>(parent);
  }
  // The filter moves along with the area, so that resizes of a view the form has left no longer
  // reach it.
  if (area != this->Area)
  {
    if (this->Area)
    {
      this->Area->viewport()->removeEventFilter(this);
    }
    this->Area = area;
    if (area)
    {
      area->viewport()->installEventFilter(this);
    }
  }
  // mapTo() below needs the area's widget to be an ancestor of the form. Otherwise the cap is
  // lifted, so that a width from an earlier place does not stick.
  if (!area || !area->widget() || !area->widget()->isAncestorOf(this->Form))
  {
    this->Form->setMaximumWidth(QWIDGETSIZE_MAX);
    return;
  }
  // The margins on the right of the form are taken to be those on its left.
  const int left = this->Form->mapTo(area->widget(), QPoint(0, 0)).x();
  // A view of 290 with the form starting at 9 leaves 272; a negative start counts as no margin.
  const int inView = area->viewport()->width() - 2 * std::max(0, left);
  // The form's own minimum wins over a narrower view, so its contents are not squeezed below what
  // they need.
  this->Form->setMaximumWidth(std::max(inView, this->Form->minimumSizeHint().width()));
}
