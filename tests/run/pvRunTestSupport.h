// What the run-launch tests share: the stand-ins on PATH and the records
// they keep, the fields of a case folder, and the monitor's launches.
#ifndef pvRunTestSupport_h
#define pvRunTestSupport_h

#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "jobs/pvShell.h"

namespace pvRunTest
{
/// Copies the one-cell fixture mesh into the case's constant/polyMesh.
inline bool copyFixtureMesh(const pvTest::CaseFolder& folder)
{
  bool copied = QDir().mkpath(folder.file("constant/polyMesh"));
  for (const char* name : { "points", "faces", "owner", "neighbour", "boundary" })
  {
    copied = QFile::copy(pvTest::sourcePath(QString("tests/run/fixtures/polyMesh/") + name),
               folder.file(QString("constant/polyMesh/") + name)) &&
      copied;
  }
  return copied;
}

/// A case folder with the profiles and the one-cell fixture mesh.
class MeshedCase : public pvTest::CaseFolder
{
public:
  MeshedCase() { copyFixtureMesh(*this); }
};

/// The records the stand-ins keep for one test, in its scratch folder.
struct Records
{
  QString docker;
  QString monitorStarts;
  QString monitorOutput;
  /// The process id of each "container" the engine started, one a line.
  QString containers;
  /// Each raise of a monitor window (SIGUSR1): its process id and words.
  QString monitorRaised;
};

/// PATH with the test's host python (which records and follows the monitor
/// instead of opening its window) and the stand-in engine; the stand-in
/// framework slowed a little, so that the monitor follows a growing log.
/// An empty versionLine makes `docker -v` print nothing (no engine).
inline Records useStandins(const pvTest::CaseFolder& folder, bool withDocker = true)
{
  pvTest::usePath(
    { pvTest::sourcePath("tests/run/host"), pvTest::standinBin() });
  Records records = { folder.scratch("docker-record"), folder.scratch("monitor-starts"),
    folder.scratch("monitor-output"), folder.scratch("containers"),
    folder.scratch("monitor-raised") };
  qputenv("PELLUNOR_DOCKER_RECORD", records.docker.toLocal8Bit());
  qputenv("PELLUNOR_DOCKER_CONTAINERS", records.containers.toLocal8Bit());
  qputenv("PELLUNOR_DOCKER_STATE", folder.scratch("docker-state").toLocal8Bit());
  qputenv("PELLUNOR_MONITOR_RAISED", records.monitorRaised.toLocal8Bit());
  qunsetenv("PELLUNOR_MONITOR_STAYS");
  qputenv("PELLUNOR_MONITOR_RECORD", records.monitorStarts.toLocal8Bit());
  qputenv("PELLUNOR_MONITOR_OUTPUT", records.monitorOutput.toLocal8Bit());
  qputenv("PELLUNOR_STANDIN_DELAY", "0.01");
  if (withDocker)
  {
    qunsetenv("PELLUNOR_DOCKER_VERSION_LINE");
  }
  else
  {
    qputenv("PELLUNOR_DOCKER_VERSION_LINE", "");
  }
  return records;
}

/// Puts first on PATH an engine that answers the container jobs whose words
/// hold `job` with the shell commands `answer` and passes every other job to
/// the stand-in engine.
inline void useEngineAnswering(const pvTest::CaseFolder& folder, const QString& job, const QString& answer)
{
  const QString bin = folder.scratch("answering-docker");
  QDir().mkpath(bin);
  pvTest::writeFile(bin + "/docker",
    QString("#!/bin/sh\ncase \"$*\" in *%1*) %2;; esac\nexec %3/docker \"$@\"\n")
      .arg(job, answer, pvTest::standinBin())
      .toUtf8());
  QFile::setPermissions(bin + "/docker", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  pvTest::usePath({ pvTest::sourcePath("tests/run/host"), bin });
}

/// Puts first on PATH an engine whose run client is killed (SIGKILL) as soon
/// as it has started the run's container, which goes on without it and
/// writes the log.
inline void useEngineThatLosesTheRunClient(const pvTest::CaseFolder& folder)
{
  useEngineAnswering(folder, "runScript.py",
    QString("(%1/docker \"$@\" > /dev/null 2>&1 &) ; kill -KILL $$").arg(pvTest::standinBin()));
}

/// Chooses the case folder and its profiles through the panel's dialogs and
/// sets a Mach number that every solver takes.
inline void chooseCase(pqPellunorUnderTest& panel, pvModalAnswerer& answerer,
  const pvTest::CaseFolder& folder)
{
  panel.chooseCase(answerer, folder);
  panel.edit("machEdit")->setText("0.2");
}

/// What many run tests start from: a meshed case with the stand-ins on
/// PATH, and a panel that has chosen it (see chooseCase), with its answerer.
struct ChosenCase
{
  explicit ChosenCase(bool withDocker = true)
    : records(useStandins(folder, withDocker))
  {
    chooseCase(this->panel, this->answerer, this->folder);
  }

  /// Presses "Write Run Script" and "Run Case" in its box; `answers` go to
  /// the boxes after it.
  void writeAndRun(const QStringList& answers = {})
  {
    this->answerer.clickInNextBox("Run Case");
    for (const QString& answer : answers)
    {
      this->answerer.clickInNextBox(answer);
    }
    this->panel.click("writeRunScriptButton");
  }

  MeshedCase folder;
  Records records;
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
};

/// Presses "Generate Mesh" (its job runs under the progress dialog) and
/// closes its box with OK; returns the box.
inline pvShownBox generateMesh(pqPellunorUnderTest& panel, pvModalAnswerer& answerer);

/// What the road tests start from: a case folder named `name` (OpenFOAM's
/// utilities take no blanks in its path) with the stand-ins on PATH, chosen
/// with its profiles in a panel, and meshed there by "Generate Mesh", whose
/// box is `meshBox`.
struct PanelMeshedCase
{
  explicit PanelMeshedCase(const QString& name)
    : folder(name)
    , records(useStandins(folder))
  {
    this->panel.chooseCase(this->answerer, this->folder);
    this->meshBox = generateMesh(this->panel, this->answerer);
  }

  pvTest::CaseFolder folder;
  Records records;
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  pvShownBox meshBox;
};

/// Each line of a record file as JSON.
inline QList<QJsonValue> jsonLines(const QString& path)
{
  QList<QJsonValue> values;
  for (const QByteArray& line : pvTest::readFile(path).split('\n'))
  {
    if (!line.isEmpty())
    {
      const QJsonDocument document = QJsonDocument::fromJson(line);
      values << (document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    }
  }
  return values;
}

/// The words of every monitor start, in order.
inline QList<QStringList> monitorStarts(const Records& records)
{
  QList<QStringList> starts;
  for (const QJsonValue& value : jsonLines(records.monitorStarts))
  {
    QStringList words;
    for (const QJsonValue& word : value.toArray())
    {
      words << word.toString();
    }
    starts << words;
  }
  return starts;
}

/// What each monitor that followed a launched run saw.
inline QList<QJsonObject> monitorOutcomes(const Records& records)
{
  QList<QJsonObject> outcomes;
  for (const QJsonValue& value : jsonLines(records.monitorOutput))
  {
    outcomes << value.toObject();
  }
  return outcomes;
}

/// The case's settings file.
inline QString settingsFile(const pvTest::CaseFolder& folder)
{
  return folder.file("caseSettings.json");
}

/// The name of the run's container in the case folder.
inline QString runContainerName(const pvTest::CaseFolder& folder)
{
  return QString::fromStdString(pvContainerName("run", folder.path().toStdString()));
}

/// The job line of the run on `cores` cores, and the container words that
/// carry it: the container is named, so that it can be stopped.
inline QStringList runJobWords(const pvTest::CaseFolder& folder, int cores = 1)
{
  QStringList words = pvTest::containerWords(
    "type=bind,src=" + folder.path() + ",target=/home/korvexuser/mount",
    QString("mpirun -np %1 python runScript.py 2>&1 | tee -a 'logOpt.txt'").arg(cores));
  words.insert(4, "--name");
  words.insert(5, runContainerName(folder));
  return words;
}
inline QStringList ffdJobWords(const pvTest::CaseFolder& folder)
{
  return pvTest::containerWords(
    "type=bind,src=" + folder.file("FFD") + ",target=/home/korvexuser/mount", "python genFFD.py");
}

/// Chooses the case folder through its dialog; the Docker probe box is
/// answered. `boxesBefore` more boxes (a restore warning) are answered first.
inline void chooseFolder(pqPellunorUnderTest& panel, pvModalAnswerer& answerer,
  const QString& folder, int boxesBefore = 0)
{
  answerer.answerNextFileDialog(folder);
  for (int i = 0; i <= boxesBefore; ++i)
  {
    answerer.clickInNextBox("OK");
  }
  panel.click("selectFolderButton");
}

/// Presses the button `buttonName` of the panel and closes the one box it
/// shows with `button`; returns that box (none when it showed another number).
inline pvShownBox pressForBox(pqPellunorUnderTest& panel, pvModalAnswerer& answerer,
  const char* buttonName, const QString& button)
{
  const int before = answerer.boxes.size();
  answerer.clickInNextBox(button);
  panel.click(buttonName);
  return answerer.boxes.size() == before + 1 ? answerer.boxes.last() : pvShownBox();
}

/// Presses "Write Run Script" and closes its box with `button`; returns the box.
inline pvShownBox writeRunScript(
  pqPellunorUnderTest& panel, pvModalAnswerer& answerer, const QString& button = "OK")
{
  return pressForBox(panel, answerer, "writeRunScriptButton", button);
}

inline pvShownBox generateMesh(pqPellunorUnderTest& panel, pvModalAnswerer& answerer)
{
  return pressForBox(panel, answerer, "generateMeshButton", "OK");
}

/// The texts of the boxes shown, for messages.
inline QString boxTexts(const pvModalAnswerer& answerer)
{
  QStringList texts;
  for (const pvShownBox& box : answerer.boxes)
  {
    texts << box.text + " | " + box.informativeText.left(300);
  }
  return texts.join('\n');
}

/// The x extent of the FFD box file.
inline QPair<double, double> boxChordRange(const QString& path)
{
  const QList<QByteArray> lines = pvTest::readFile(path).split('\n');
  double low = 1e300;
  double high = -1e300;
  for (const QByteArray& token : lines.value(2).split(' '))
  {
    if (!token.isEmpty())
    {
      low = std::min(low, token.toDouble());
      high = std::max(high, token.toDouble());
    }
  }
  return { low, high };
}

/// The monitor's count of flow solutions in a log (its text mode).
inline QString textModeCount(const QString& monitor, const QString& log)
{
  QProcess python;
  python.start(pvTest::python(), { monitor, log, "t" });
  python.waitForFinished(300000);
  return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
}
}

#endif
