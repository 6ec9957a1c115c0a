// What the run-launch tests share: the stand-ins on PATH and the records
// they keep, the fields of a case folder, and the monitor's launches.
#ifndef pvRunTestSupport_h
#define pvRunTestSupport_h

#include "../mesh/pvMeshTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace pvRunTest
{
/// Field files of the initial conditions, per solver class, sorted by name.
inline QStringList incompressibleFields()
{
  return { "U", "epsilon", "k", "nuTilda", "nut", "omega", "p" };
}
inline QStringList compressibleFields()
{
  return { "T", "U", "alphat", "epsilon", "k", "nuTilda", "nut", "omega", "p" };
}

/// The files of a folder of the case, sorted by name.
inline QStringList filesIn(const pvMeshTest::CaseFolder& folder, const QString& relative)
{
  return QDir(folder.file(relative)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

/// The records the stand-ins keep for one test, in its scratch folder.
struct Records
{
  QString docker;
  QString monitorStarts;
  QString monitorOutput;
};

/// PATH with the test's host python (which records and follows the monitor
/// instead of opening its window) and the stand-in engine; the stand-in
/// framework slowed a little, so that the monitor follows a growing log.
/// An empty versionLine makes `docker -v` print nothing (no engine).
inline Records useStandins(const pvMeshTest::CaseFolder& folder, bool withDocker = true)
{
  pvJobsTest::usePath(
    { pvJobsTest::sourcePath("tests/run/host"), pvJobsTest::standinBin() });
  Records records = { folder.scratch("docker-record"), folder.scratch("monitor-starts"),
    folder.scratch("monitor-output") };
  qputenv("PELLUNOR_DOCKER_RECORD", records.docker.toLocal8Bit());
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

/// Waits for every job of the panel (runs and monitors) to end.
inline bool jobsEnded()
{
  return pvJobsTest::jobsEnded();
}

/// Each line of a record file as JSON.
inline QList<QJsonValue> jsonLines(const QString& path)
{
  QList<QJsonValue> values;
  for (const QByteArray& line : pvMeshTest::readFile(path).split('\n'))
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

/// The job line of the run, and the container words that carry it.
inline QStringList runJobWords(const pvMeshTest::CaseFolder& folder)
{
  return pvJobsTest::containerWords(
    "type=bind,src=" + folder.path() + ",target=/home/korvexuser/mount",
    "mpirun -np 1 python runScript.py 2>&1 | tee -a 'logOpt.txt'");
}
inline QStringList ffdJobWords(const pvMeshTest::CaseFolder& folder)
{
  return pvJobsTest::containerWords(
    "type=bind,src=" + folder.file("FFD") + ",target=/home/korvexuser/mount", "python genFFD.py");
}

/// The monitor's count of flow solutions in a log (its text mode).
inline QString textModeCount(const QString& monitor, const QString& log)
{
  QProcess python;
  python.start("/usr/bin/python3", { monitor, log, "t" });
  python.waitForFinished(300000);
  return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
}
}

#endif
