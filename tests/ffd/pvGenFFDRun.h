#ifndef pvGenFFDRun_h
#define pvGenFFDRun_h

#include "ffd/pvFFDBox.h"
#include "pvTestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

/// Writes genFFD.py for `lattice` around a profile of `chord` into `folder`,
/// runs it there with the tests' python and reads back the box file it
/// writes. On failure `error` says what went wrong and the result is empty.
inline QByteArray pvRunGenFFD(
  const QString& folder, const pvFFDLattice& lattice, double chord, QString& error)
{
  QFile program(QDir(folder).filePath("genFFD.py"));
  if (!program.open(QIODevice::WriteOnly))
  {
    error = "cannot write " + program.fileName();
    return QByteArray();
  }
  program.write(QByteArray::fromStdString(pvGenFFDText(lattice, chord)));
  program.close();

  QProcess python;
  python.setWorkingDirectory(folder);
  python.start(pvTest::python(), { "genFFD.py" });
  if (!python.waitForFinished(60000) || python.exitCode() != 0)
  {
    error = "genFFD.py failed: " + QString::fromLocal8Bit(python.readAllStandardError());
    return QByteArray();
  }
  QFile box(QDir(folder).filePath("wingFFD.xyz"));
  if (!box.open(QIODevice::ReadOnly))
  {
    error = "genFFD.py wrote no wingFFD.xyz";
    return QByteArray();
  }
  return box.readAll();
}

#endif
