// "Generate Mesh" from the panel on the NACA 0012 profiles, run for real:
// the stand-in engine runs the job in the case folder, the stand-in image's
// pyHyp and pySpline serve the mesh program, and Debian's OpenFOAM converts,
// patches, checks and scales the mesh.
#include "pqPellunorUnderTest.h"
#include "pvTestCase.h"
#include "pvModalAnswerer.h"

#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace pvTest;

namespace
{
struct CheckMeshResult
{
  bool ok = false;
  QVector<double> boundingBox; // min x y z, max x y z
  QString output;
};

CheckMeshResult checkMesh(const QString& caseFolder)
{
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("WM_PROJECT_DIR", "/usr/share/openfoam");
  environment.insert("WM_PROJECT", "OpenFOAM");
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(caseFolder);
  process.start("/usr/bin/checkMesh", QStringList());
  process.waitForFinished(300000);

  CheckMeshResult result;
  result.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  result.ok = process.exitCode() == 0 && result.output.contains("Mesh OK.");
  const QRegularExpressionMatch box =
    QRegularExpression("Overall domain bounding box \\(([^)]*)\\) \\(([^)]*)\\)").match(result.output);
  if (box.hasMatch())
  {
    for (const QString& value : (box.captured(1) + " " + box.captured(2)).split(' ', Qt::SkipEmptyParts))
    {
      result.boundingBox << value.toDouble();
    }
  }
  return result;
}

/// The patch names of constant/polyMesh/boundary, in order.
QStringList patchNames(const QString& caseFolder)
{
  QStringList names;
  const QString text = QString::fromUtf8(readFile(caseFolder + "/constant/polyMesh/boundary"));
  QRegularExpressionMatchIterator it =
    QRegularExpression("^\\s*(\\w+)\\s*\\n\\s*\\{", QRegularExpression::MultilineOption).globalMatch(text);
  while (it.hasNext())
  {
    const QString name = it.next().captured(1);
    if (name != "FoamFile")
    {
      names << name;
    }
  }
  return names;
}
}

class pvMeshEndToEndTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  // A record file of an earlier test's folder is gone with it.
  void init() { qunsetenv("PELLUNOR_DOCKER_RECORD"); }
  void generateCheckAndScale();
  void brokenProfileIsReported();
  void profileOutsideTheCaseIsNamed();
  void cancelStopsTheMeshJob();

private:
  QTemporaryDir Settings;
};

void pvMeshEndToEndTest::generateCheckAndScale()
{
  pvTest::usePath({ pvTest::standinBin() });
  // Inside the real image the case is always at /home/korvexuser/mount; the
  // stand-in engine runs in the host folder, and OpenFOAM takes no blanks in
  // a case path.
  CaseFolder folder("naca0012_case");
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.generateMeshChoosingTheCase(answerer, folder);
  QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[0].text, QString("       Docker Successfully Found       "));

  // The report: complete, with the chord of a new panel and the log.
  const pvShownBox& report = answerer.boxes[1];
  QVERIFY2(report.text == QString("       Mesh Generation Complete       "),
    qPrintable(report.text + "\n" + report.informativeText + "\n" + report.detailedText));
  QCOMPARE(report.informativeText, QString("Created mesh with initial chord length: 1.000000meters"));
  const QString log = QString::fromUtf8(readFile(folder.file("logMeshGeneration.txt")));
  QCOMPARE(report.detailedText, log);
  for (const char* line : { "nPoints for PS: 62\n", "nPoints for SS: 62\n", "nPoints for TE: 5\n",
         "nPoints Total: 129\n", "Mesh cells: 3968\n" })
  {
    QVERIFY2(log.contains(line), qPrintable(log));
  }
  QVERIFY2(!log.contains("Traceback") && !log.contains("FOAM FATAL"), qPrintable(log));
  QVERIFY(panel.meshGenerated);
  // Every step announced itself in the log, in order; the progress dialog
  // showed the steps it caught, in the same order.
  const QStringList steps = { "Mesh step 1 of 5: surface mesh (genAirfoilMesh.py)\n",
    "Mesh step 2 of 5: volume mesh (pyHyp)\n", "Mesh step 3 of 5: conversion (plot3dToFoam)\n",
    "Mesh step 4 of 5: patches (autoPatch, createPatch)\n",
    "Mesh step 5 of 5: renumbering (renumberMesh)\n" };
  int at = -1;
  for (const QString& step : steps)
  {
    const int found = log.indexOf(step);
    QVERIFY2(found > at, qPrintable(step + " is missing or out of order in\n" + log));
    at = found;
  }
  int shownStep = 0;
  for (const QString& text : answerer.progressTexts)
  {
    const QRegularExpressionMatch step =
      QRegularExpression("\n\nMesh step ([1-5]) of 5: [^\n]+\n").match(text);
    if (text.startsWith("Generating the mesh in the container") && step.hasMatch())
    {
      QVERIFY2(step.captured(1).toInt() >= shownStep, qPrintable(answerer.progressTexts.join("|")));
      shownStep = step.captured(1).toInt();
    }
  }
  QVERIFY2(shownStep > 0, qPrintable(answerer.progressTexts.join("|")));

  const QList<QStringList> runs = pvTest::recordedDockerWords(record);
  QCOMPARE(runs.size(), 1);
  QCOMPARE(runs[0],
    pvTest::containerWords(
      "type=bind,src=" + folder.path() + ",target=/home/korvexuser/mount", "./preProcessing.sh"));

  // What the run leaves in the case folder.
  for (const char* file : { "genAirfoilMesh.py", "preProcessing.sh", "logMeshGeneration.txt",
         "surfaceMesh.xyz", "volumeMesh.xyz", "constant/polyMesh/boundary", "system/controlDict", "system/createPatchDict", "system/fvSchemes", "system/fvSolution",
         "0.orig/U", "0/U", "0/p" })
  {
    QVERIFY2(folder.exists(file), qPrintable(QString(file) + " missing; the log:\n" + log));
  }
  // The case's controlDict asks for compressed mesh files.
  for (const char* file : { "points", "faces", "owner", "neighbour" })
  {
    const QString path = QString("constant/polyMesh/") + file;
    QVERIFY2(folder.exists(path) || folder.exists(path + ".gz"), file);
  }
  QVERIFY(QFileInfo(folder.file("preProcessing.sh")).permissions().testFlag(QFileDevice::ExeOther));

  // The surface grid: one block, the outline by 2 spanwise layers, "%20.16f".
  const QList<QByteArray> surface = readFile(folder.file("surfaceMesh.xyz")).split('\n');
  QCOMPARE(surface.value(0), QByteArray("1"));
  QCOMPARE(surface.value(1), QByteArray("129 2 1"));
  QCOMPARE(surface.size(), 2 + 3 * 129 * 2 + 1);
  const QRegularExpression fixed("^ *-?\\d+\\.\\d{16}$");
  for (int i = 2; i < surface.size() - 1; ++i)
  {
    QVERIFY2(surface[i].size() == 20 && fixed.match(QString::fromLatin1(surface[i])).hasMatch(),
      surface[i].constData());
  }
  QCOMPARE(readFile(folder.file("volumeMesh.xyz")).split('\n').value(1), QByteArray("129 2 32"));

  // OpenFOAM accepts the mesh, with the case's four patches.
  const CheckMeshResult before = checkMesh(folder.path());
  QVERIFY2(before.ok, qPrintable(before.output));
  QCOMPARE(patchNames(folder.path()), QStringList({ "symmetry1", "symmetry2", "wing", "inout" }));
  QCOMPARE(before.boundingBox.size(), 6);

  // A Reynolds number twice the current one (Re = U c / viscosity = 1e7),
  // matched by the geometry, doubles the mesh and the chord.
  panel.edit("machEdit")->setText("0.5");
  panel.edit("viscosityEdit")->setText("1.715e-5");
  answerer.clickInNextBox("Geometry");
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", "2e7");
  QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 4);
  QCOMPARE(answerer.boxes[2].text, QString("       Scale Parameter?       "));
  QCOMPARE(answerer.boxes[3].text, QString("       Mesh Scaling Complete       "));
  QCOMPARE(answerer.boxes[3].informativeText, QString("Scaled mesh uniformly by: 2.000000"));
  QVERIFY2(!answerer.boxes[3].detailedText.isEmpty() &&
      !answerer.boxes[3].detailedText.contains("FOAM FATAL"),
    qPrintable(answerer.boxes[3].detailedText));
  QVERIFY(!folder.exists("scaleHist.txt"));
  QVERIFY(std::fabs(panel.chordLength - 2.0) < 1e-12);
  QCOMPARE(panel.initialChordLength, 1.0);
  QVERIFY(std::fabs(panel.scaleFactor - 2.0) < 1e-12);

  const CheckMeshResult after = checkMesh(folder.path());
  QVERIFY2(after.ok, qPrintable(after.output));
  QCOMPARE(after.boundingBox.size(), 6);
  for (int i = 0; i < 6; ++i)
  {
    QVERIFY2(std::fabs(after.boundingBox[i] - 2.0 * before.boundingBox[i]) <=
        1e-5 * std::fabs(before.boundingBox[i]) + 1e-9,
      qPrintable(QString("%1 -> %2").arg(before.boundingBox[i]).arg(after.boundingBox[i])));
  }
}

void pvMeshEndToEndTest::brokenProfileIsReported()
{
  pvTest::usePath({ pvTest::standinBin() });
  CaseFolder folder("broken_case");
  QVERIFY(writeFile(folder.lowerProfile(), "x y\nnot a profile at all\n"));

  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  pvModalAnswerer answerer;
  answerer.answerNextFileDialog(folder.upperProfile());
  answerer.answerNextFileDialog(folder.lowerProfile());
  answerer.clickInNextBox("OK");
  answerer.clickInNextBox("OK");
  panel.dockerFound = true;
  panel.preProcessing();
  QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 2);
  // The profile is taken as chosen, with a warning; the user goes on.
  QCOMPARE(answerer.boxes[0].text, QString("       Unexpected Profile File       "));

  // The box names the profile and what is wrong with it; the job stopped at
  // the mesh program, so no utility added errors about a grid it never got.
  const pvShownBox& report = answerer.boxes[1];
  QCOMPARE(report.text, QString("       Mesh Generation Failed       "));
  QCOMPARE(report.informativeText,
    QString("The mesh program could not use the lower surface profile \"%1\": line 1, 'x y', is "
            "not a pair of numbers x y. Nothing in the panel has changed.")
      .arg(folder.lowerProfile()));
  const QString log = QString::fromUtf8(readFile(folder.file("logMeshGeneration.txt")));
  QVERIFY(report.detailedText.startsWith(log));
  QVERIFY2(log.contains("Cannot use the profile ./profiles/naca0012_lower.dat: line 1"), qPrintable(log));
  QVERIFY2(!log.contains("FOAM") && !log.contains("Mesh step 3"), qPrintable(log));
  QVERIFY(!folder.exists("volumeMesh.xyz"));
  QVERIFY(!panel.meshGenerated);
  QVERIFY(!folder.exists("constant/polyMesh"));
}

void pvMeshEndToEndTest::profileOutsideTheCaseIsNamed()
{
  // A good profile, but chosen from outside the case's profiles folder,
  // where the mesh program does not look.
  pvTest::usePath({ pvTest::standinBin() });
  CaseFolder folder("outside_case");
  const QString elsewhere = folder.scratch("e387_upper.dat");
  QVERIFY(QFile::copy(folder.upperProfile(), elsewhere));

  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  panel.setUpperProfile(elsewhere);
  panel.setLowerProfile(folder.lowerProfile());
  panel.dockerFound = true;
  pvModalAnswerer answerer;
  answerer.clickInNextBox("OK");
  panel.preProcessing();
  QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("       Mesh Generation Failed       "));
  QCOMPARE(answerer.boxes[0].informativeText,
    QString("The mesh program could not use the upper surface profile \"%1\": it cannot be read "
            "(No such file or directory). It reads the profiles from the folder profiles of the "
            "case folder, and the chosen file lies elsewhere: put it there and choose it again. "
            "Nothing in the panel has changed.")
      .arg(elsewhere));
  QVERIFY(!panel.meshGenerated);
}

void pvMeshEndToEndTest::cancelStopsTheMeshJob()
{
  pvTest::usePath({ pvTest::standinBin() });
  CaseFolder folder("cancelled_case");
  const QString containers = folder.scratch("containers");
  qputenv("PELLUNOR_DOCKER_CONTAINERS", containers.toLocal8Bit());

  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  panel.upperProfilePath = folder.upperProfile();
  panel.upperProfileName = bytes(folder.upperProfile());
  panel.lowerProfilePath = folder.lowerProfile();
  panel.lowerProfileName = bytes(folder.lowerProfile());
  panel.dockerFound = true;
  pvModalAnswerer answerer;
  // Once the container has started.
  answerer.cancelNextJob("Generating the mesh in the container");
  answerer.clickInNextBox("OK");
  panel.preProcessing();
  QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("       Mesh Generation Cancelled       "));
  QCOMPARE(answerer.boxes[0].informativeText,
    QString("The job was cancelled. Nothing in the panel has changed."));
  QVERIFY(answerer.progressTexts.value(0).startsWith("Generating the mesh in the container\n"));
  QVERIFY(!panel.meshGenerated);

  // Nothing of the job runs on: the engine client, the "container" and the
  // mesh program in it are gone.
  QVERIFY(pvTest::jobsEnded(10000));
  const QList<long> inside = pvTest::processIds(containers);
  QCOMPARE(inside.size(), 1);
  QTRY_VERIFY_WITH_TIMEOUT(!pvTest::processAlive(inside[0]), 10000);
  qunsetenv("PELLUNOR_DOCKER_CONTAINERS");
}

QTEST_MAIN(pvMeshEndToEndTest)
#include "pvMeshEndToEndTest.moc"
