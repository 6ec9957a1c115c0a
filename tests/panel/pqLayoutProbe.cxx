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
//
// With PELLUNOR_PROBE_RECORD=FOLDER the probe notes what the user reads in
// windows that come and go while a playback waits, for the test script to
// check afterwards: each new text of a progress dialog (its elapsed time left
// out) as a line of progress.txt, an empty line when the dialog closes, with
// a screenshot progress-N.png of the first text of every new step (its first
// two lines); and for a message box
// whose details are open, a line of details.txt, "LINES lines, HEIGHT px",
// the lines its details area shows at once, with a screenshot details-N.png
// and its text in details-N.txt; every message box shown long enough to be
// painted, its text as a line of boxes.txt and a screenshot box-N.png.
#include "pvLayoutCheck.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextStream>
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
    this->RecordFolder = QString::fromLocal8Bit(qgetenv("PELLUNOR_PROBE_RECORD"));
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
    if (!this->RecordFolder.isEmpty())
    {
      this->record();
    }
  }

  void record()
  {
    bool detailsOpen = false;
    bool progressShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
      if (!widget->isVisible())
      {
        continue;
      }
      if (auto* dialog = qobject_cast<QProgressDialog*>(widget))
      {
        QLabel* label = dialog->findChild<QLabel*>();
        if (!label)
        {
          continue;
        }
        progressShown = true;
        // A new step is shot a few looks later, once the dialog has painted it.
        if (this->ProgressShotIn > 0 && --this->ProgressShotIn == 0)
        {
          this->shoot(QStringLiteral("progress-%1.png").arg(++this->ProgressShots));
        }
        QStringList lines;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
        {
          if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("Elapsed time")))
          {
            lines << line.trimmed();
          }
        }
        const QString text = lines.join(QLatin1String(" | "));
        if (text == this->LastProgress)
        {
          continue;
        }
        this->LastProgress = text;
        this->note(QStringLiteral("progress.txt"), text);
        const QString step = lines.mid(0, 2).join(QLatin1String(" | "));
        if (step != this->LastStep)
        {
          this->LastStep = step;
          this->ProgressShotIn = 4;
        }
      }
      else if (auto* box = qobject_cast<QMessageBox*>(widget))
      {
        this->recordBox(box);
        auto* details = box->findChild<QTextEdit*>();
        if (!details || !details->isVisible())
        {
          continue;
        }
        detailsOpen = true;
        // Measured a tick after they opened, once the box has laid them out.
        if (this->DetailsTicks++ != 1)
        {
          continue;
        }
        const int lines = details->viewport()->height() / QFontMetrics(details->font()).lineSpacing();
        this->note(QStringLiteral("details.txt"),
          QStringLiteral("%1 lines, %2 px").arg(lines).arg(details->height()));
        this->shoot(QStringLiteral("details-%1.png").arg(++this->DetailsShots));
        this->note(QStringLiteral("details-%1.txt").arg(this->DetailsShots), details->toPlainText());
      }
    }
    if (!detailsOpen)
    {
      this->DetailsTicks = 0;
    }
    if (!progressShown && !this->LastProgress.isEmpty())
    {
      // The dialog has closed: an empty line ends its texts.
      this->note(QStringLiteral("progress.txt"), QString());
      this->LastProgress.clear();
      this->LastStep.clear();
      this->ProgressShotIn = 0;
    }
  }

  /// A box is noted with its text, and shot once it has been painted.
  void recordBox(QMessageBox* box)
  {
    const QString text = box->text().trimmed();
    if (box != this->Box || text != this->BoxText)
    {
      this->Box = box;
      this->BoxText = text;
      this->BoxTicks = 0;
    }
    if (++this->BoxTicks == 3)
    {
      this->note(QStringLiteral("boxes.txt"), text);
      this->shoot(QStringLiteral("box-%1.png").arg(++this->BoxShots));
    }
  }

  void note(const QString& file, const QString& line) const
  {
    QFile out(QDir(this->RecordFolder).filePath(file));
    if (out.open(QIODevice::Append | QIODevice::Text))
    {
      QTextStream(&out) << line << '\n';
    }
  }

  void shoot(const QString& file) const
  {
    if (QScreen* screen = QGuiApplication::primaryScreen())
    {
      screen->grabWindow(0).save(QDir(this->RecordFolder).filePath(file));
    }
  }

  QSize WantedSize;
  QTimer Watch;
  QString RecordFolder;
  QString LastProgress;
  QString LastStep;
  int ProgressShots = 0;
  int ProgressShotIn = 0;
  int DetailsTicks = 0;
  int DetailsShots = 0;
  QPointer<QMessageBox> Box;
  QString BoxText;
  int BoxTicks = 0;
  int BoxShots = 0;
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
