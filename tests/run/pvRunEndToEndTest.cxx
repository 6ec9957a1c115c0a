// The road of a case from the panel, run for real with the stand-in engine,
// image and framework and Debian's OpenFOAM: choose the folder and the
// NACA 0012 profiles, "Generate Mesh", enter the Mach number (and take the
// advised solver) and a Reynolds number matched by the geometry, "Write Run
// Script", "Run Case"; the monitor follows the run to its end. A second
// launch appends to the same log.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvRunTestSupport.h"

#include "case/pvCaseSettings.h"
#include "monitor/pvMonitorLaunch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>

using namespace pvTest;
using namespace pvRunTest;

class pvRunEndToEndTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void roadOfACase();
};

void pvRunEndToEndTest::roadOfACase()
{
  // The folder (with the Docker probe) and the two profiles, then "Generate
  // Mesh".
  PanelMeshedCase meshed("naca0012-road");
  auto& [folder, records, panel, answerer, meshBox] = meshed;
  QCOMPARE(answerer.boxes.value(0).text, QString("       Docker Successfully Found       "));
  QCOMPARE(meshBox.text, QString("       Mesh Generation Complete       "));
  QVERIFY(panel.meshGenerated);

  // The Mach number: the panel advises the subsonic compressible solver.
  answerer.clickInNextBox("OK");
  panel.type("machEdit", "0.5");
  QVERIFY(answerer.boxes.value(2).informativeText.startsWith(
    "The recommended solver for mach number of 0.1-0.6 is KVRhoSimpleFoam."));
  panel.choose("solverCombo", "KVRhoSimpleFoam");

  // The Reynolds number: twice the current one, matched by the geometry.
  panel.type("viscosityEdit", "1.715e-5");
  const double reynolds = panel.edit("reynoldsEdit")->text().toDouble();
  QVERIFY(reynolds > 1e6);
  answerer.clickInNextBox("Geometry");
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", QString::asprintf("%f", 2.0 * reynolds));
  QCOMPARE(answerer.boxes.value(4).text, QString("       Mesh Scaling Complete       "));
  QVERIFY(std::fabs(panel.chordLength - 2.0) < 1e-9);
  QCOMPARE(panel.initialChordLength, 1.0);

  // "Write Run Script", then "Run Case".
  answerer.clickInNextBox("Run Case");
  panel.click("writeRunScriptButton");
  const pvShownBox box = answerer.boxes.value(5);
  QCOMPARE(box.text, QString("       Write Run Script Complete       "));
  QCOMPARE(box.informativeText, QString("click 'Run Case' to run with one core"));
  QVERIFY(panel.runLaunched);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.unexpected, 0);

  // The case as the run found it: compressible fields only, the stations and
  // the box of the doubled chord.
  QCOMPARE(folder.filesIn("0"), compressibleFields());
  QVERIFY(!folder.exists("constant/transportProperties"));
  QVERIFY(folder.exists("constant/thermophysicalProperties"));
  QVERIFY(std::fabs(panel.referenceArea - 0.2) < 1e-9);
  QVERIFY(box.detailedText.contains("teList = [[1.998, 0, 0.002], [1.998, 0, 0.198]]\n"));
  const QPair<double, double> chord = boxChordRange(folder.file("FFD/wingFFD.xyz"));
  QVERIFY2(std::fabs(chord.first + 0.02) < 1e-6 && std::fabs(chord.second - 2.02) < 1e-6,
    qPrintable(QString("%1 %2").arg(chord.first).arg(chord.second)));

  // The run: in the container, its whole output appended to the log.
  const QList<QStringList> jobs = pvTest::recordedDockerWords(records.docker);
  QCOMPARE(jobs.last(), runJobWords(folder));
  const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QVERIFY2(!log.contains("Traceback") && !log.contains("StandinError"), qPrintable(log.right(3000)));
  for (const char* line : { "solverName KVRhoSimpleFoam;\n", "Global Cells: 3968\n",
         "Selecting RAS turbulence model SpalartAllmaras\n", "he Initial residual:",
         "Completed! alpha = ", "\nSolution: opt\n" })
  {
    QVERIFY2(log.contains(line), line);
  }

  // The monitor: launched with the flag 1 and both titles, it followed the
  // run to the end marker; the finished log holds four flow solutions after
  // the CL search.
  const pvMonitorTitles titles = pvComposeMonitorTitles(panel.caseSettings());
  const QList<QStringList> starts = monitorStarts(records);
  QCOMPARE(starts.size(), 1);
  QCOMPARE(starts[0].mid(0, 6),
    QStringList({ QString::fromStdString(panel.monitorScriptPath), folder.file("logOpt.txt"), "1",
      QString::fromStdString(titles.clSearch), QString::fromStdString(titles.optimization),
      "--from=0" }));
  QVERIFY(starts[0].value(6).startsWith("--job="));
  const QList<QJsonObject> outcomes = monitorOutcomes(records);
  QCOMPARE(outcomes.size(), 1);
  QVERIFY(outcomes[0]["ended"].toBool());
  QCOMPARE(outcomes[0]["followed"].toInt(), 4);
  QCOMPARE(outcomes[0]["textMode"].toString(), QString("4 flow iterations\n"));

  // A second launch appends its run after the first one's lines.
  answerer.clickInNextBox("Run Case");
  panel.click("writeRunScriptButton");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  const QString both = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QVERIFY(both.startsWith(log));
  QCOMPARE(both.count("\nSolution: opt\n"), 2);
  QVERIFY2(!both.contains("Traceback"), qPrintable(both.right(3000)));
  QCOMPARE(monitorStarts(records).size(), 2);
  QCOMPARE(textModeCount(QString::fromStdString(panel.monitorScriptPath), folder.file("logOpt.txt")),
    QString("4 flow iterations\n"));
}

QTEST_MAIN(pvRunEndToEndTest)
#include "pvRunEndToEndTest.moc"
