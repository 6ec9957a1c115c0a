#ifndef pvCasePanel_h
#define pvCasePanel_h

// The setup panel under test and small file helpers for the case tests.
#include "pqPellunorUnderTest.h"
#include "pvTestCase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QStringList>

/// The file, or a text naming it as missing: two missing files never
/// compare equal, and a missing file never matches an expected text.
inline QByteArray pvReadAll(const QString& path)
{
  return QFileInfo::exists(path) ? pvTest::readFile(path)
                                 : QByteArray("<missing: ") + path.toUtf8() + ">";
}

/// Empty when the two texts are the same, else where they part: the line
/// number and both lines, with their ends made visible.
inline QString pvFirstDifference(const QByteArray& actual, const QByteArray& expected)
{
  if (actual == expected)
  {
    return QString();
  }
  const QList<QByteArray> a = actual.split('\n');
  const QList<QByteArray> e = expected.split('\n');
  for (int i = 0; i < qMax(a.size(), e.size()); ++i)
  {
    const QByteArray lineA = i < a.size() ? a[i] : QByteArray("<end of text>");
    const QByteArray lineE = i < e.size() ? e[i] : QByteArray("<end of text>");
    if (lineA != lineE)
    {
      return QString("line %1:\n  actual   [%2]\n  expected [%3]")
        .arg(i + 1)
        .arg(QString::fromUtf8(lineA), QString::fromUtf8(lineE));
    }
  }
  return QString("the texts differ in their line count");
}

/// Compares a written file with its expected twin, byte for byte.
#define PV_VERIFY_SAME_FILE(actualPath, expectedText)                                     \
  do                                                                                        \
  {                                                                                         \
    const QString difference_ = pvFirstDifference(pvReadAll(actualPath), (expectedText));  \
    QVERIFY2(difference_.isEmpty(), qPrintable(QString(actualPath) + ": " + difference_)); \
  } while (false)

#endif
