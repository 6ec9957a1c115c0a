// A probe for the client tests, preloaded into the ParaView client
// (LD_PRELOAD): a hidden top-level widget "pellunorLayoutProbe" whose
// properties a playback checks like any widget's (<pqcheck property=...>):
//
//   problems    what a user finds cut or out of view in the setup panel as
//               the Properties dock shows it now; empty when it reads whole
//   scrollBar   "none" when the dock shows no horizontal scroll bar, else
//               how much width its contents ask for and which widget wants
//               the most
//   widest      the widgets of the dock whose least width is largest, for a
//               failure's report
//   clientSize  the size of the client's main window, "WIDTHxHEIGHT"
//
// With PELLUNOR_CLIENT_SIZE=WIDTHxHEIGHT the main window is given that size
// (at the top left corner) as soon as it is shown: without a window manager
// nothing else sizes it. The client's welcome dialog, which a client started
// with the user's settings shows, is closed as a user would close it.
#include "pvLayoutCheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
QWidget* mainWindow()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (widget->objectName() == QLatin1String("pqClientMainWindow"))
    {
      return widget;
    }
  }
  return nullptr;
}

QWidget* shownPanel()
{
  QWidget* window = mainWindow();
  if (!window)
  {
    return nullptr;
  }
  for (QWidget* widget : window->findChildren<QWidget*>())
  {
    if (widget->inherits("pqPellunor") && widget->isVisible())
    {
      return widget;
    }
  }
  return nullptr;
}

QScrollArea* scrollAreaAround(QWidget* widget)
{
  for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
  {
    if (auto* area = qobject_cast<QScrollArea*>(parent))
    {
      return area;
    }
  }
  return nullptr;
}
}

class pqLayoutProbe : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString problems READ problems)
  Q_PROPERTY(QString scrollBar READ scrollBar)
  Q_PROPERTY(QString widest READ widest)
  Q_PROPERTY(QString clientSize READ clientSize)

public:
  pqLayoutProbe()
  {
    this->setObjectName(QStringLiteral("pellunorLayoutProbe"));
    const QStringList size =
      QString::fromLocal8Bit(qgetenv("PELLUNOR_CLIENT_SIZE")).split(QLatin1Char('x'));
    if (size.size() == 2)
    {
      this->WantedSize = QSize(size[0].toInt(), size[1].toInt());
    }
    QObject::connect(&this->Watch, &QTimer::timeout, this, &pqLayoutProbe::watch);
    this->Watch.start(50);
  }

  QString problems() const
  {
    QWidget* panel = shownPanel();
    QScrollArea* area = panel ? scrollAreaAround(panel) : nullptr;
    if (!area)
    {
      return QStringLiteral("no setup panel is shown in a scroll area");
    }
    return pvLayoutProblems(panel, area->viewport()).join(QLatin1String("; "));
  }

  QString scrollBar() const
  {
    QWidget* panel = shownPanel();
    QScrollArea* area = panel ? scrollAreaAround(panel) : nullptr;
    if (!area)
    {
      return QStringLiteral("no setup panel is shown in a scroll area");
    }
    if (!area->horizontalScrollBar()->isVisible())
    {
      return QStringLiteral("none");
    }
    return QStringLiteral("shown: the contents need %1 px, the view has %2 px; %3")
      .arg(area->widget()->minimumSizeHint().width())
      .arg(area->viewport()->width())
      .arg(this->widest());
  }

  QString widest() const
  {
    QWidget* panel = shownPanel();
    QScrollArea* area = panel ? scrollAreaAround(panel) : nullptr;
    if (!area)
    {
      return QString();
    }
    std::vector<std::pair<int, QString>> widths;
    for (QWidget* widget : area->widget()->findChildren<QWidget*>())
    {
      if (!widget->isVisible() || widget->isWindow())
      {
        continue;
      }
      const int reach = widget->minimumSizeHint().width();
      widths.emplace_back(reach,
        QStringLiteral("%1 %2").arg(QLatin1String(widget->metaObject()->className()),
          widget->objectName()));
    }
    std::sort(widths.begin(), widths.end(),
      [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList top;
    for (size_t i = 0; i < widths.size() && i < 8; ++i)
    {
      top << QStringLiteral("%1 needs %2 px").arg(widths[i].second).arg(widths[i].first);
    }
    return top.join(QLatin1String("; "));
  }

  QString clientSize() const
  {
    QWidget* window = mainWindow();
    return window ? QStringLiteral("%1x%2").arg(window->width()).arg(window->height()) : QString();
  }

private:
  void watch()
  {
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
      if (widget->inherits("pqWelcomeDialog") && widget->isVisible())
      {
        widget->close();
      }
    }
    QWidget* window = mainWindow();
    if (this->WantedSize.isValid() && window && window->isVisible())
    {
      window->setGeometry(QRect(QPoint(0, 0), this->WantedSize));
      this->WantedSize = QSize();
    }
  }

  QSize WantedSize;
  QTimer Watch;
};

namespace
{
QPointer<pqLayoutProbe> probe;

void startProbe()
{
  // The client's own children (pvpython, the stand-ins, the monitor) are no
  // Qt clients of this kind: they do not get the probe.
  unsetenv("LD_PRELOAD");
  // Widgets can be made once the application has been constructed in full.
  QTimer::singleShot(0, [] {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
      probe = new pqLayoutProbe;
    }
  });
}
}

Q_COREAPP_STARTUP_FUNCTION(startProbe)

#include "pqLayoutProbe.moc"
