#ifndef pqPellunorFormLayout_h
#define pqPellunorFormLayout_h

// The pieces that let the setup form read whole in the client's Properties
// dock, about 290 px wide by default: button rows that stack when their
// buttons do not fit side by side, names that wrap wherever needed, and a
// form that keeps to the part of the dock that is in view.

#include <QGridLayout>
#include <QLayout>
#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

/// The buttons of one form row: side by side, each at least as wide as its
/// text, when the row is wide enough for all of them; otherwise one below the
/// other at the row's full width. Never narrower than its widest button, so a
/// button's text is never cut.
class pqButtonRowLayout : public QLayout
{
  Q_OBJECT

public:
  pqButtonRowLayout() = default;
  ~pqButtonRowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

private:
  QList<QLayoutItem*> shownItems() const;
  /// True when the shown buttons fit side by side into `width`.
  bool fitsSideBySide(int width) const;

  QList<QLayoutItem*> Items;
};

/// The grid of the form. Its height for a width is that of the width the
/// form really gets: the form may be held narrower than the room its
/// parent's layout offers (pqKeepInView), and a parent asks for the height
/// at the room's width.
class pqFormGrid : public QGridLayout
{
  Q_OBJECT

public:
  explicit pqFormGrid(QWidget* form);

  int heightForWidth(int width) const override;
  int minimumHeightForWidth(int width) const override;
};

/// `text` (a file or folder name) with places where a wrapping label may
/// break it: after each separator, and within long runs without one, so
/// that a long name wraps instead of running past its label.
QString pqBreakableName(const QString& text);

/// Keeps `form` within the width of the scroll area that it is shown in
/// (the client's Properties dock): the dock's contents may be wider than
/// its view, when another panel of the dock asks for more, and a form laid
/// out at their width would have its right part out of view.
class pqKeepInView : public QObject
{
  Q_OBJECT

public:
  explicit pqKeepInView(QWidget* form);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void fit();

  QWidget* Form;
  QPointer<QScrollArea> Area;
};

#endif
