// The design box of a profile whose chord is not 1, run for real: a NACA 0012
// of 0.3 m chord through "Generate Mesh" (stand-in engine and image, Debian's
// OpenFOAM), "Write Run Script" and "Run Case" (the stand-in framework, which
// embeds the wing's mesh points in the box). The box is built around the
// airfoil and the run is accepted, also after a geometry scaling; a box that
// misses the airfoil stops the run with a traceback in the log.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "../run/pvRunTestSupport.h"

#include "text/pvNumberText.h"
#include "jobs/pvJob.h"
#include "jobs/pvShell.h"
#include "run/pvRunScript.h"

#include <QtTest>

#include <cmath>

using namespace pvTest;
using namespace pvRunTest;

namespace
{
/// NACA 0012 surfaces of the given chord from the four-digit thickness
/// formula, 101 points each from the leading to the trailing edge.
void writeNaca0012(const QString& upper, const QString& lower, double chord)
{
  QByteArray upperText;
  QByteArray lowerText;
  const int n = 100;
  for (int i = 0; i <= n; ++i)
  {
    const double x = 0.5 * (1.0 - std::cos(M_PI * i / n));
    const double t = 5 * 0.12 *
      (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
        0.1015 * x * x * x * x);
    upperText += QByteArray::fromStdString(pvFixedNumberText(chord * x)) + " " +
      QByteArray::fromStdString(pvFixedNumberText(chord * t)) + "\n";
    lowerText += QByteArray::fromStdString(pvFixedNumberText(chord * x)) + " " +
      QByteArray::fromStdString(pvFixedNumberText(-chord * t)) + "\n";
  }
  writeFile(upper, upperText);
  writeFile(lower, lowerText);
}

/// The smallest and largest x, y and z of a box file.
QVector<QPair<double, double>> boxExtent(const QByteArray& box)
{
  QVector<QPair<double, double>> extent;
  const QList<QByteArray> lines = box.split('\n');
  for (int line = 2; line < 5; ++line)
  {
    QPair<double, double> range(1e300, -1e300);
    for (const QByteArray& token : lines.value(line).split(' '))
    {
      if (!token.isEmpty())
      {
        range.first = std::min(range.first, token.toDouble());
        range.second = std::max(range.second, token.toDouble());
      }
    }
    extent << range;
  }
  return extent;
}

bool near(double a, double b)
{
  return std::fabs(a - b) < 2e-6;
}

QString shown(const QVector<QPair<double, double>>& extent)
{
  QStringList ranges;
  for (const auto& range : extent)
  {
    ranges << QString("%1..%2").arg(range.first).arg(range.second);
  }
  return ranges.join(", ");
}
}

class pvFFDEndToEndTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void boxAroundAShortChord();

private:
  /// Presses "Write Run Script", closes its box with "Run Case" and waits for
  /// the run; returns what the run added to the log.
  QString writeAndRun(pqPellunorUnderTest& panel, pvModalAnswerer& answerer,
    const CaseFolder& folder);
  /// Runs the case's run job as the panel starts it, with the box as it is
  /// in the folder; returns what the run added to the log.
  QString runAsItIs(pqPellunorUnderTest& panel, const CaseFolder& folder);

  QTemporaryDir Settings;
};

QString pvFFDEndToEndTest::writeAndRun(
  pqPellunorUnderTest& panel, pvModalAnswerer& answerer, const CaseFolder& folder)
{
  const int before = readFile(folder.file("logOpt.txt")).size();
  answerer.clickInNextBox("Run Case");
  panel.click("writeRunScriptButton");
  jobsEnded();
  return QString::fromUtf8(readFile(folder.file("logOpt.txt")).mid(before));
}

QString pvFFDEndToEndTest::runAsItIs(pqPellunorUnderTest& panel, const CaseFolder& folder)
{
  const int before = readFile(folder.file("logOpt.txt")).size();
  pvRunJobToEnd(pvContainerCommand(panel.caseDir, pvRunJobLine(panel.logFileName)));
  return QString::fromUtf8(readFile(folder.file("logOpt.txt")).mid(before));
}

void pvFFDEndToEndTest::boxAroundAShortChord()
{
  // OpenFOAM's utilities take no blanks in the case path.
  CaseFolder folder("naca0012-0.3m");
  const QString upper = folder.file("profiles/naca0012_0.3m_upper.dat");
  const QString lower = folder.file("profiles/naca0012_0.3m_lower.dat");
  writeNaca0012(upper, lower, 0.3);
  useStandins(folder);
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;

  panel.chooseCase(answerer, folder.path(), upper, lower);
  QCOMPARE(generateMesh(panel, answerer).text, QString("       Mesh Generation Complete       "));
  panel.edit("machEdit")->setText("0.2");

  // The box around the 0.3 m airfoil: 1 % of the chord before and behind it,
  // 7 % of the chord above and below, over the grid's span.
  const QString first = writeAndRun(panel, answerer, folder);
  QCOMPARE(answerer.boxes.value(2).text, QString("       Write Run Script Complete       "));
  QVERIFY(panel.runLaunched);
  QCOMPARE(panel.initialChordLength, 0.3);
  const QByteArray box = readFile(folder.file("FFD/wingFFD.xyz"));
  const QVector<QPair<double, double>> extent = boxExtent(box);
  QVERIFY2(near(extent[0].first, -0.003) && near(extent[0].second, 0.303) &&
      near(extent[1].first, -0.021) && near(extent[1].second, 0.021) &&
      near(extent[2].first, 0.0) && near(extent[2].second, 0.1),
    qPrintable(shown(extent)));
  QVERIFY2(!first.contains("Traceback") && first.contains("\nSolution: opt\n"),
    qPrintable(first.right(3000)));

  // The box that the layout for a unit chord gave: far behind the trailing
  // edge, so the stations along the chord do not span it; the run stops.
  const QByteArray unitBox =
    readFile(pvTest::sourcePath("tests/ffd/expected/wingFFD-5x2-unit.xyz"));
  QVERIFY(writeFile(folder.file("FFD/wingFFD.xyz"), unitBox));
  const QString withUnitBox = runAsItIs(panel, folder);
  QVERIFY2(withUnitBox.contains("Traceback (most recent call last):") &&
      withUnitBox.contains("do not span the box's chord") && !withUnitBox.contains("Solution:"),
    qPrintable(withUnitBox.right(3000)));

  // A geometry scaling by 2 (twice the Reynolds number) takes mesh and box
  // to a 0.6 m chord; the case written anew runs.
  panel.type("viscosityEdit", "1.715e-5");
  const double reynolds = panel.edit("reynoldsEdit")->text().toDouble();
  QVERIFY(reynolds > 1e5);
  answerer.clickInNextBox("Geometry");
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", QString::asprintf("%f", 2.0 * reynolds));
  QCOMPARE(answerer.boxes.value(4).text, QString("       Mesh Scaling Complete       "));
  QVERIFY(std::fabs(panel.chordLength - 0.6) < 1e-9);
  const QString scaled = writeAndRun(panel, answerer, folder);
  const QVector<QPair<double, double>> scaledExtent =
    boxExtent(readFile(folder.file("FFD/wingFFD.xyz")));
  QVERIFY2(near(scaledExtent[0].first, -0.006) && near(scaledExtent[0].second, 0.606) &&
      near(scaledExtent[2].second, 0.2),
    qPrintable(shown(scaledExtent)));
  QVERIFY2(!scaled.contains("Traceback") && scaled.contains("\nSolution: opt\n"),
    qPrintable(scaled.right(3000)));

  // The scaled mesh with the box of the unscaled one (a rescale left out):
  // the wing's points are not in the box, and the framework cannot embed them.
  QVERIFY(writeFile(folder.file("FFD/wingFFD.xyz"), box));
  const QString missed = runAsItIs(panel, folder);
  QVERIFY2(missed.contains("Traceback (most recent call last):") &&
      missed.contains("lie outside the FFD box and cannot be embedded") &&
      !missed.contains("Solution:"),
    qPrintable(missed.right(3000)));
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.unexpected, 0);
}

QTEST_MAIN(pvFFDEndToEndTest)
#include "pvFFDEndToEndTest.moc"
