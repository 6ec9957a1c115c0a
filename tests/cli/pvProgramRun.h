// The program pellunor as a user starts it: a process of its own, without a
// display, with the test's environment (PATH with the stand-ins, HOME in the
// build tree); what it printed and how it ended.
#ifndef pvProgramRun_h
#define pvProgramRun_h

#include "../case/pvCaseStateTestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pvCliTest
{
struct Ran
{
  bool finished = false;
  int status = -1;
  QString out;
  QString err;
};

inline Ran pellunor(const QStringList& arguments, int timeoutSeconds = 300)
{
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // No display and no platform plug-in: the program must need neither.
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(PELLUNOR_PROGRAM), arguments);
  Ran ran;
  ran.finished = program.waitForFinished(timeoutSeconds * 1000);
  if (!ran.finished)
  {
    program.kill();
    program.waitForFinished();
  }
  ran.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  ran.out = QString::fromLocal8Bit(program.readAllStandardOutput());
  ran.err = QString::fromLocal8Bit(program.readAllStandardError());
  return ran;
}

/// What a test prints when a run was not as expected.
inline QByteArray told(const Ran& ran)
{
  return QStringLiteral("status %1\n--- out\n%2\n--- err\n%3")
    .arg(ran.status)
    .arg(ran.out, ran.err)
    .toLocal8Bit();
}

/// Every file below `folder`, by its path in the folder, with its bytes.
inline QMap<QString, QByteArray> filesBelow(const QString& folder)
{
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    QFile file(it.next());
    files.insert(QDir(folder).relativeFilePath(file.fileName()),
      file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  }
  return files;
}

/// Sets `entry` ("fields/mach") of the settings file of the case folder
/// `folder` to `value`, as an editor would.
inline bool setSettingsEntry(const QString& folder, const QString& entry, const QJsonValue& value)
{
  QFile file(folder + QStringLiteral("/caseSettings.json"));
  if (!file.open(QIODevice::ReadOnly))
  {
    return false;
  }
  const QByteArray json = file.readAll();
  file.close();
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
    file.write(pvCaseStateTest::withEntry(json, entry, value)) > 0;
}
}

#endif
