// The mesh program and the mesh job script as composed from the form: the
// header values, the profile names as python literals, and the fixed texts.
#include "case/pvCaseSettings.h"
#include "mesh/pvMeshScript.h"

#include "pvTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
/// The form's mesh fields as a new panel holds them.
pvCaseSettings defaultMeshSettings()
{
  pvCaseSettings s;
  // The trailing zeros matter to the header tests: a number is read and written anew, so
  // "0.005000" appears in the program as 0.005, "4e-3" as 0.004 and "20.0" as 20.
  s.lowerLeDx = "0.005000";
  s.lowerTeDx = "0.002000";
  s.lowerMaxDx = "0.020000";
  s.upperLeDx = "0.005000";
  s.upperTeDx = "0.002000";
  s.upperMaxDx = "0.020000";
  s.bluntTePoints = "5.000000";
  s.extrudePoints = "32";
  s.firstLayer = "4e-3";
  s.marchDistance = "20.0";
  // Only what follows the last slash reaches the program, behind its own './profiles/' prefix; the
  // folder part is dropped.
  s.lowerProfilePath = "/cases/a/profiles/naca0012_lower.dat";
  s.upperProfilePath = "/cases/a/profiles/naca0012_upper.dat";
  return s;
}

// Takes the same two steps for every header and body check: read the form texts into values, then
// compose the program from them. Both integer fields must start with an integer. QVERIFY cannot be
// used here because it returns without a value, so a refused field ends the whole run through
// qFatal.
std::string composed(const pvCaseSettings& settings)
{
  pvMeshScriptValues values;
  if (pvReadMeshScriptValues(settings, values) != pvMeshIntegerField::None)
  {
    qFatal("unexpected integer field failure");
  }
  return pvGenAirfoilMeshText(values);
}

// Line n of the text is element n - 1, and a text that ends in a newline gives one more, empty,
// element.
QStringList lines(const std::string& text)
{
  return QString::fromStdString(text).split('\n');
}

/// Runs /usr/bin/python3 with `code` and the given arguments; returns its
/// standard output, or a null string when it did not exit with 0.
QString runPython(const QString& code, const QStringList& arguments, QString* errors = nullptr)
{
  QProcess python;
  // With -c, python sets sys.argv[0] to "-c", so the first entry of `arguments` is sys.argv[1]. No
  // shell is involved, so paths need no quoting.
  python.start(pvTest::python(), QStringList{ "-c", code } + arguments);
  python.waitForFinished(60000);
  // Standard error is read before the exit check, so that a failing run still hands its traceback
  // to the caller.
  if (errors)
  {
    *errors = QString::fromUtf8(python.readAllStandardError());
  }
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
  {
    return QString();
  }
  // Not null, also when the program printed nothing.
  return QStringLiteral("") + QString::fromUtf8(python.readAllStandardOutput());
}

/// Compiles a python file and prints the values of the two profile-name
/// literals, hex-encoded as UTF-8, one per line.
const char* const literalReader = R"(
import ast, sys
source = open(sys.argv[1], 'rb').read()
compile(source, sys.argv[1], 'exec')
for node in ast.parse(source).body:
    if isinstance(node, ast.Assign) and getattr(node.targets[0], 'id', None) in ('airfoilProfilePS', 'airfoilProfileSS'):
        print(node.targets[0].id, node.value.right.value.encode('utf-8').hex())
)";
}

// The header tests compare the text line by line, while the python tests let the interpreter judge
// it, which also catches quoting that only looks right. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class pvMeshScriptTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void headerWithDefaults();
  void headerValues_data();
  void headerValues();
  void bodyFollowsHeader();
  void templateIsPython();
  void profileNamesAreExactLiterals_data();
  void profileNamesAreExactLiterals();
  void integerFieldsWithoutLeadingInteger_data();
  void integerFieldsWithoutLeadingInteger();
  void preProcessingScript();
};

void pvMeshScriptTest::headerWithDefaults()
{
  // Line positions count here: headerValues addresses these lines by number, so a line added to
  // the header shifts the numbers in its table too.
  const QStringList expected = {
    "#!/usr/bin/env python",
    "",
    "",
    "from pyhyp import pyHyp",
    "import numpy",
    "from pyspline import *",
    "",
    "",
    "prefix = './profiles/'",
    "airfoilProfilePS = prefix + 'naca0012_lower.dat'",
    "airfoilProfileSS = prefix + 'naca0012_upper.dat'",
    "ZSpan = 0.1",
    "nSpan = 2",
    "dX1PS = 0.005",
    "Alpha1PS = 1.2",
    "dX2PS = 0.002",
    "Alpha2PS = 1.2",
    "dXMaxPS = 0.02",
    "",
    "dX1SS = 0.005",
    "Alpha1SS = 1.2",
    "dX2SS = 0.002",
    "Alpha2SS = 1.2",
    "dXMaxSS = 0.02",
    "",
    "NpTE = 5",
    "",
    "NpExtrude = 32",
    "yWall = 0.004",
    "marchDist = 20",
    "",
    "",
    "",
  };
  const QStringList got = lines(composed(defaultMeshSettings()));
  // The program has to be longer than the header, which shows that a body follows; the comparison
  // below covers just the first 33 lines.
  QVERIFY(got.size() > expected.size());
  QCOMPARE(got.mid(0, expected.size()), expected);
}

void pvMeshScriptTest::headerValues_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  // Counted from 1 as an editor does, so 10 is the airfoilProfilePS line of headerWithDefaults.
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("expected");

  QTest::newRow("path without a slash") << "lowerProfilePath" << "lower.dat" << 10
                                        << "airfoilProfilePS = prefix + 'lower.dat'";
  QTest::newRow("upper file name only") << "upperProfilePath" << "/x/y/profiles/up per.txt" << 11
                                        << "airfoilProfileSS = prefix + 'up per.txt'";
  QTest::newRow("cancelled profile dialog") << "upperProfilePath" << "" << 11
                                            << "airfoilProfileSS = prefix + ''";
  // An integer field takes the leading digits and ignores the rest; nothing is rounded, or 32.7
  // would give 33.
  QTest::newRow("integer 32.7 reads 32") << "extrudePoints" << "32.7" << 28 << "NpExtrude = 32";
  QTest::newRow("integer with blanks and sign") << "bluntTePoints" << "  +7 points" << 26
                                                << "NpTE = 7";
  // Unlike the two integer fields, which are refused when they hold no integer, a spacing without
  // a number passes as 0.
  QTest::newRow("not a number reads 0") << "lowerLeDx" << "abc" << 14 << "dX1PS = 0";
  // Small values switch to exponent form with a two-digit exponent, which python reads as the same
  // number.
  QTest::newRow("small value in exponent form") << "upperTeDx" << "0.00001" << 22
                                                << "dX2SS = 1e-05";
  QTest::newRow("six significant digits") << "marchDistance" << "12.3456789" << 30
                                          << "marchDist = 12.3457";
  QTest::newRow("lower max dx") << "lowerMaxDx" << "0.03" << 18 << "dXMaxPS = 0.03";
  QTest::newRow("upper le dx") << "upperLeDx" << "0.0025" << 20 << "dX1SS = 0.0025";
  QTest::newRow("first layer") << "firstLayer" << "1e-6" << 29 << "yWall = 1e-06";
}

void pvMeshScriptTest::headerValues()
{
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(int, line);
  QFETCH(QString, expected);

  pvCaseSettings s = defaultMeshSettings();
  // The last branch has no test of its own: every name not listed above it selects firstLayer, so
  // a row for another field needs a branch here.
  QString* target = field == "lowerProfilePath" ? &s.lowerProfilePath
    : field == "upperProfilePath"               ? &s.upperProfilePath
    : field == "extrudePoints"                  ? &s.extrudePoints
    : field == "bluntTePoints"                  ? &s.bluntTePoints
    : field == "lowerLeDx"                      ? &s.lowerLeDx
    : field == "upperTeDx"                      ? &s.upperTeDx
    : field == "marchDistance"                  ? &s.marchDistance
    : field == "lowerMaxDx"                     ? &s.lowerMaxDx
    : field == "upperLeDx"                      ? &s.upperLeDx
                                                : &s.firstLayer;
  *target = text;
  // value() gives an empty string past the end, so a text that is too short fails the comparison
  // instead of the index.
  QCOMPARE(lines(composed(s)).value(line - 1), expected);
}

void pvMeshScriptTest::bodyFollowsHeader()
{
  const std::string text = composed(defaultMeshSettings());
  // Every placeholder has been replaced, the body is the fixed one and the
  // file ends with the pyHyp run and a newline.
  QVERIFY(!QString::fromStdString(text).contains(QRegularExpression("__[A-Za-z0-9_]+__")));
  QVERIFY(QString::fromStdString(text).endsWith("hyp.writePlot3D('volumeMesh.xyz')\n"));
  // A second composition must give the same text, so the first one may leave nothing changed that
  // the next one uses.
  QCOMPARE(composed(defaultMeshSettings()), text);
}

void pvMeshScriptTest::templateIsPython()
{
  // The embedded template is itself a valid python program: its placeholders
  // are plain names.
  const QString path = pvTest::sourcePath("mesh/genAirfoilMesh.py");
  QString errors;
  // compile() parses without running anything, so pyhyp need not be installed. Success prints
  // nothing, which is why the result is tested for null and not for empty.
  QVERIFY2(!runPython("import sys; compile(open(sys.argv[1]).read(), sys.argv[1], 'exec')",
             { path }, &errors)
              .isNull(),
    qPrintable(errors));
}

void pvMeshScriptTest::profileNamesAreExactLiterals_data()
{
  QTest::addColumn<QString>("lowerName");
  QTest::addColumn<QString>("upperName");

  QTest::newRow("plain") << "lower.dat" << "upper.dat";
  // Pasted in unescaped, the upper name would close the literal and add a print statement of its
  // own, while the # would hide the leftover quote.
  QTest::newRow("single quote") << "it's.dat" << "'';print(1)#.dat";
  // An unescaped backslash at the end would escape the closing quote and leave the literal open.
  QTest::newRow("backslash") << "a\\b.dat" << "ends with \\";
  QTest::newRow("newline") << "two\nlines.dat" << "carriage\rreturn";
  // Escaping quotes alone is not enough: the lower name \' would become \\' and python would read
  // one backslash followed by the closing quote. Backslashes have to be escaped as well.
  QTest::newRow("quote after backslash") << "\\'" << "\\\\''\\";
  QTest::newRow("tab and control") << QString("tab\there") << QString("bell") + QChar(7);
  QTest::newRow("double quotes and braces") << "\"{x}\".dat" << "%s %d.dat";
  QTest::newRow("non-ASCII") << QString::fromUtf8("profil\xc3\xa9 \xe2\x82\xac.dat")
                             << QString::fromUtf8("\xe7\xbf\xbc.dat");
}

void pvMeshScriptTest::profileNamesAreExactLiterals()
{
  QFETCH(QString, lowerName);
  QFETCH(QString, upperName);

  pvCaseSettings s = defaultMeshSettings();
  // None of the names holds a slash, so cutting the path at its last slash gives back exactly the
  // name from the table.
  s.lowerProfilePath = "/case/profiles/" + lowerName;
  s.upperProfilePath = "/case/profiles/" + upperName;

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString script = dir.filePath("genAirfoilMesh.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray::fromStdString(composed(s)));
  // Closing flushes the text to disk before python opens the file.
  file.close();

  QString errors;
  // The program is compiled and parsed but not run. The reader takes the right operand of prefix +
  // '...', which is the name as python understands it after resolving the escapes.
  const QString out = runPython(literalReader, { script }, &errors);
  QVERIFY2(!out.isNull(), qPrintable(errors));
  // Hex keeps a newline or carriage return inside a name from breaking the line format: lower.dat
  // is compared as 6c6f7765722e646174. The PS line comes first because the program assigns it
  // first.
  const QString expected = "airfoilProfilePS " + lowerName.toUtf8().toHex() + "\n" +
    "airfoilProfileSS " + upperName.toUtf8().toHex() + "\n";
  QCOMPARE(out, expected);
}

void pvMeshScriptTest::integerFieldsWithoutLeadingInteger_data()
{
  QTest::addColumn<QString>("bluntTe");
  QTest::addColumn<QString>("extrude");
  QTest::addColumn<int>("expected");

  // The enum travels through the table as int, a type that QFETCH knows without any registration.
  const int none = static_cast<int>(pvMeshIntegerField::None);
  const int blunt = static_cast<int>(pvMeshIntegerField::BluntTePoints);
  const int extrude = static_cast<int>(pvMeshIntegerField::ExtrudePoints);
  QTest::newRow("both fine") << "5.000000" << "32" << none;
  QTest::newRow("blunt TE empty") << "" << "32" << blunt;
  QTest::newRow("blunt TE text") << "five" << "32" << blunt;
  // Reading stops at the dot before any digit was seen, so this is no integer, whereas 5.000000
  // yields 5.
  QTest::newRow("blunt TE leading dot") << ".5" << "32" << blunt;
  QTest::newRow("extrude text") << "5" << "x32" << extrude;
  // The largest signed 32-bit value is 2147483647; a larger number is refused and not clipped.
  QTest::newRow("extrude beyond 32 bits") << "5" << "99999999999" << extrude;
  QTest::newRow("both wrong names the first") << "?" << "?" << blunt;
}

void pvMeshScriptTest::integerFieldsWithoutLeadingInteger()
{
  QFETCH(QString, bluntTe);
  QFETCH(QString, extrude);
  QFETCH(int, expected);

  pvCaseSettings s = defaultMeshSettings();
  s.bluntTePoints = bluntTe;
  s.extrudePoints = extrude;
  // Read directly and not through composed(), which would end the run on the very failures
  // expected here.
  pvMeshScriptValues values;
  QCOMPARE(static_cast<int>(pvReadMeshScriptValues(s, values)), expected);
}

void pvMeshScriptTest::preProcessingScript()
{
  // The comparison is exact, down to the blank lines and the jump from step 1 to step 3. The first
  // echo starts a new log with > and all later output is appended, errors included. Under set -e
  // the final copy of 0.orig to 0 is reached only when the mesh steps before it succeeded.
  const std::string expected =
    "#!/bin/bash\n"
    "\n"
    "\n"
    "if [ -z \"$WM_PROJECT\" ]; then\n"
    "  echo \"OpenFOAM environment not found\"\n"
    "  exit\n"
    "fi\n"
    "\n"
    "# A step that fails ends the job with its status: the next steps would only\n"
    "# add their own errors about what it did not leave. Each step is announced in\n"
    "# the log, which the panel shows while the job runs.\n"
    "set -e\n"
    "\n"
    "\n"
    "echo \"Generating mesh..\"\n"
    "echo \"Mesh step 1 of 5: surface mesh (genAirfoilMesh.py)\" > logMeshGeneration.txt\n"
    "python genAirfoilMesh.py >> logMeshGeneration.txt 2>&1\n"
    "echo \"Mesh step 3 of 5: conversion (plot3dToFoam)\" >> logMeshGeneration.txt\n"
    "plot3dToFoam -noBlank volumeMesh.xyz >> logMeshGeneration.txt 2>&1\n"
    "echo \"Mesh step 4 of 5: patches (autoPatch, createPatch)\" >> logMeshGeneration.txt\n"
    "autoPatch 30 -overwrite >> logMeshGeneration.txt 2>&1\n"
    "createPatch -overwrite >> logMeshGeneration.txt 2>&1\n"
    "echo \"Mesh step 5 of 5: renumbering (renumberMesh)\" >> logMeshGeneration.txt\n"
    "renumberMesh -overwrite >> logMeshGeneration.txt 2>&1\n"
    "echo \"Generating mesh.. Done!\"\n"
    "\n"
    "\n"
    "cp -r 0.orig 0\n";
  QCOMPARE(pvPreProcessingScriptText(), expected);
}

// Nothing here needs widgets, so the tests run without a display.
QTEST_GUILESS_MAIN(pvMeshScriptTest)
#include "pvMeshScriptTest.moc"
