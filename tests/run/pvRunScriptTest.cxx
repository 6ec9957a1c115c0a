// The run script composed from the form: its text for the default case and
// the variants that change it, and that Python compiles every variant.
#include "pqPellunorUnderTest.h"
#include "pvTestSupport.h"

#include "case/pvCaseSettings.h"
#include "run/pvRunScript.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
/// The panel with a measured chord of 1 and the usual low-speed case, and
/// the run script it composes.
class pqRunScriptPanel : public pqPellunorUnderTest
{
public:
  // Composes run scripts from a form filled in as a user would fill it, and checks their text. A
  // panel turns its fields into case settings, the free stream is computed from those same
  // settings, and both go to the composer. One full fixture pins down the default script; other
  // tests derive their expected text from a script by replacing the few pieces that should differ,
  // so an unintended change elsewhere in the compared text also fails. Since a fixture cannot tell
  // whether the text is valid Python, a last group writes the combinations of choices to files and
  // has Python compile them.
  pqRunScriptPanel() { this->edit("machEdit")->setText("0.2"); }

  pvRunScript compose() const
  {
    const pvCaseSettings settings = this->caseSettings();
    return pvComposeRunScript(settings, pvComputeFreeStream(settings));
  }
  // For tests that expect a script. It ends the whole program when none is composed, so callers
  // may use the text without checking it; a test that expects a refusal must call compose()
  // instead.
  std::string script() const
  {
    const pvRunScript composed = this->compose();
    if (!composed.valid)
    {
      qFatal("no run script composed");
    }
    return composed.text;
  }
};

// Decodes the fixture as UTF-8, the same way matchesFixture decodes the composed text, so that
// both sides are compared as characters.
QString readExpected(const QString& name)
{
  return QString::fromUtf8(pvTest::readFixture("tests/run/expected/" + name));
}

/// Compares a text with a fixture; on a mismatch the actual text is kept in
/// the build tree beside the test so that the difference can be read.
bool matchesFixture(const std::string& actual, const QString& name)
{
  const QString text = QString::fromStdString(actual);
  if (text == readExpected(name))
  {
    return true;
  }
  const QString keptDir = qEnvironmentVariable("PELLUNOR_BINARY_DIR") + "/tests/run/actual";
  QDir().mkpath(keptDir);
  QFile kept(keptDir + "/" + name);
  if (kept.open(QIODevice::WriteOnly))
  {
    // The bytes are written as composed, not from the decoded string, so the kept file can replace
    // or be compared with the fixture byte by byte.
    kept.write(actual.data(), static_cast<qint64>(actual.size()));
  }
  qWarning("%s differs from its fixture; the actual text is in %s", qPrintable(name),
    qPrintable(kept.fileName()));
  return false;
}

/// The lines from the first line that starts with `first` up to and including
/// the first later line that starts with `last`; empty when there are none.
std::string section(const std::string& text, const std::string& first, const std::string& last)
{
  std::string::size_type begin = 0;
  // The first line of the text has no newline before it, so it is tested apart; later lines are
  // found by searching for the newline and the prefix together.
  if (text.compare(0, first.size(), first) != 0)
  {
    begin = text.find("\n" + first);
    if (begin == std::string::npos)
    {
      return std::string();
    }
    ++begin;
  }
  // The search starts inside the first line, so the closing line is a later one. For "a\nU0 =
  // 1\n}\nb" with "U0 = " and "}", begin is 2 and the newline before "}" is at 8; the next newline
  // is at 10, which gives the 9 characters "U0 = 1\n}\n".
  std::string::size_type end = text.find("\n" + last, begin);
  if (end == std::string::npos)
  {
    return std::string();
  }
  end = text.find('\n', end + 1);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

bool contains(const std::string& text, const std::string& piece)
{
  return text.find(piece) != std::string::npos;
}

// Occurrences that overlap are counted too, because the search resumes one character after the
// last match: "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& piece)
{
  int n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
  {
    ++n;
  }
  return n;
}

// Changes the first occurrence only, so `from` should be long enough to be unique. A missing piece
// ends the program; otherwise the unchanged text could pass for the expected one.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
  const auto at = text.find(from);
  if (at == std::string::npos)
  {
    qFatal("%s not in the script", from.c_str());
  }
  return text.replace(at, from.size(), to);
}
}

class pvRunScriptTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void defaultCaseMatchesTheExpectedScript();
  void scaledGeometryMovesAreaAndStations();
  void compressibleSolversChangeTheOptions();
  void solveFlowChangesOnlyTheTask();
  void customEntriesAddOneLineAfterTheDesignVariables();
  void iterationLimitTakesTheLeadingInteger_data();
  void iterationLimitTakesTheLeadingInteger();
  void iterationLimitWithoutIntegerGivesNoScript_data();
  void iterationLimitWithoutIntegerGivesNoScript();
  void fieldsThatAreNotNumbersAreWrittenAsZero();
  void everyVariantCompiles();
  void runJobAppendsToTheLog();
};

// The measured chord of 1 times the span of 0.1 gives the area of 0.1. The area is also returned
// beside the text, so both are checked.
void pvRunScriptTest::defaultCaseMatchesTheExpectedScript()
{
  pqRunScriptPanel panel;
  const pvRunScript composed = panel.compose();
  QVERIFY(composed.valid);
  QCOMPARE(composed.referenceArea, 0.1);
  QVERIFY(matchesFixture(composed.text, "default-KVSimpleFoam-optimize-ipopt.py"));
}

// The form is composed twice from one panel, and the second script must equal the first with three
// lines replaced. With chords 2.0 and 1.0 the ratio is 2: the area goes from 0.1 to 0.2, the
// stations at 0.099 go to 0.198 and the trailing edge from 0.999 to 1.998.
void pvRunScriptTest::scaledGeometryMovesAreaAndStations()
{
  pqRunScriptPanel panel;
  const std::string unscaled = panel.script();
  panel.chordLength = 2.0;
  panel.initialChordLength = 1.0;
  const pvRunScript composed = panel.compose();
  QVERIFY(composed.valid);
  QCOMPARE(composed.referenceArea, 0.2);

  // Only the area and the stations follow the chord; the symmetry planes of
  // the mesh options stay where the span of the grid is.
  std::string expected = replaced(unscaled, "A0 = 0.1\n", "A0 = 0.2\n");
  expected = replaced(expected, "leList = [[0.001, 0, 0.001], [0.001, 0, 0.099]]\n",
    "leList = [[0.002, 0, 0.002], [0.002, 0, 0.198]]\n");
  expected = replaced(expected, "teList = [[0.999, 0, 0.001], [0.999, 0, 0.099]]\n",
    "teList = [[1.998, 0, 0.002], [1.998, 0, 0.198]]\n");
  QCOMPARE(composed.text, expected);
  QVERIFY(contains(composed.text,
    "'symmetryPlanes': [[[0.0, 0.0, 0.0], [0.0, 0.0, 1.0]], [[0.0, 0.0, 0.1], [0.0, 0.0, 1.0]]],"));

  // A profile measured at 0.5 and scaled to 1.5 puts the trailing-edge
  // station 1 mm inside the measured chord, times the ratio.
  panel.chordLength = 1.5;
  // A measured chord other than 1 shows that the trailing edge is taken from the measurement: (0.5
  // - 0.001) * 3 = 1.497, where a fixed 0.999 would give 2.997. The area uses the scaled chord,
  // 1.5 * 0.1 = 0.15.
  panel.initialChordLength = 0.5;
  const std::string other = panel.script();
  QVERIFY(contains(other, "A0 = 0.15\n"));
  QVERIFY(contains(other, "leList = [[0.003, 0, 0.003], [0.003, 0, 0.297]]\n"));
  QVERIFY(contains(other, "teList = [[1.497, 0, 0.003], [1.497, 0, 0.297]]\n"));
}

// The subsonic options are held against a fixture, and the transonic ones against the subsonic
// text with three edits. Both are composed at Mach 0.5 from the same panel, so their free-stream
// lines must agree exactly.
void pvRunScriptTest::compressibleSolversChangeTheOptions()
{
  pqRunScriptPanel panel;
  const std::string incompressible = panel.script();
  panel.choose("solverCombo", "KVRhoSimpleFoam");
  panel.edit("machEdit")->setText("0.5");
  const std::string subsonic = panel.script();

  // From the free-stream block to the end of the solver options.
  const std::string options = section(subsonic, "U0 = ", "}");
  QVERIFY(matchesFixture(options, "options-KVRhoSimpleFoam.py"));
  // The scale is written as a formula with the density in it, not as a computed number, and has to
  // appear in exactly two places.
  QCOMPARE(count(subsonic, "'scale': 1.0 / (0.5 * rho0 * U0 * U0 * A0),"), 2);

  // The transonic solver: the same, plus its preconditioner option and a
  // smaller normalization of epsilon.
  panel.choose("solverCombo", "KVRhoSimpleCFoam");
  const std::string transonic = panel.script();
  std::string expected = replaced(options, "'solverName': 'KVRhoSimpleFoam',",
    "'solverName': 'KVRhoSimpleCFoam',");
  expected = replaced(expected, "    'normalizeStates': {\n",
    "    'transonicPCOption': 1,\n    'normalizeStates': {\n");
  expected = replaced(expected, "'epsilon': epsilon0 * 0.1,", "'epsilon': epsilon0 * 0.01,");
  QCOMPARE(section(transonic, "U0 = ", "}"), expected);

  // Everything after the solver options is the same for every solver.
  const std::string rest = "# Mesh warping options";
  for (const std::string* text : { &subsonic, &transonic })
  {
    // The incompressible script was composed at Mach 0.2 and the others at 0.5, so this also shows
    // that the rest of the script does not depend on the Mach number.
    QCOMPARE(text->substr(text->find(rest)), incompressible.substr(incompressible.find(rest)));
  }
}

// The run type sets only the default of the script's task argument. The branches of all three
// optimizers stay in the script, whichever task is the default.
void pvRunScriptTest::solveFlowChangesOnlyTheTask()
{
  pqRunScriptPanel panel;
  const std::string optimize = panel.script();
  panel.choose("runTypeCombo", "Solve Flow");
  const std::string solveFlow = panel.script();
  QCOMPARE(solveFlow,
    replaced(optimize, "type=str, default='opt')", "type=str, default='runPrimal')"));
  for (const char* branch :
    { "if args.opt == 'snopt':\n", "elif args.opt == 'ipopt':\n", "elif args.opt == 'slsqp':\n" })
  {
    QVERIFY2(contains(solveFlow, branch), branch);
  }
}

void pvRunScriptTest::customEntriesAddOneLineAfterTheDesignVariables()
{
  pqRunScriptPanel panel;
  const std::string plain = panel.script();
  // The piece must occur exactly once, since replaced() changes the first occurrence and would
  // otherwise not prove where the line went.
  QCOMPARE(count(plain, "    'designVar': {},\n}\n"), 1);

  // Both kinds of quotes and letters outside ASCII must come through unchanged, as UTF-8; the
  // composer adds only the indent, the comma and the line end.
  const QString custom = QString::fromUtf8("'primalMinResTol': 1e-10, 'label': \"Ünïcode\"");
  panel.edit("customOptionsEdit")->setText(custom);
  QCOMPARE(panel.script(), replaced(plain, "    'designVar': {},\n}\n",
                             "    'designVar': {},\n    " + custom.toStdString() + ",\n}\n"));
}

void pvRunScriptTest::iterationLimitTakesTheLeadingInteger_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("limit");
  QTest::newRow("75") << "75" << "75";
  // The fraction is cut off, not rounded: 75.9 gives 75, not 76.
  QTest::newRow("75.9") << "75.9" << "75";
  QTest::newRow("leading blanks and a word") << "  12 iterations" << "12";
  QTest::newRow("sign") << "+7" << "7";
}

void pvRunScriptTest::iterationLimitTakesTheLeadingInteger()
{
  QFETCH(QString, text);
  QFETCH(QString, limit);
  pqRunScriptPanel panel;
  panel.edit("maxOptIterEdit")->setText(text);
  const std::string script = panel.script();
  const std::string n = limit.toStdString();
  // Each optimizer has its own name for the limit, and all three are written whichever is chosen.
  // The comma and newline belong to the searched piece; without them a 7 would also match 75.
  QVERIFY(contains(script, "        'Major iterations limit': " + n + ",\n"));
  QVERIFY(contains(script, "        'max_iter': " + n + ",\n"));
  QVERIFY(contains(script, "        'MAXIT': " + n + ",\n"));
}

// This field has no fallback to zero: without a leading integer that fits, the whole script is
// refused. 99999999999 is far above 2147483647, the largest signed 32-bit value.
void pvRunScriptTest::iterationLimitWithoutIntegerGivesNoScript_data()
{
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << "";
  QTest::newRow("letters") << "fifty";
  QTest::newRow("letters first") << "x75";
  QTest::newRow("decimal point first") << ".5";
  QTest::newRow("beyond 32 bits") << "99999999999";
}

void pvRunScriptTest::iterationLimitWithoutIntegerGivesNoScript()
{
  QFETCH(QString, text);
  pqRunScriptPanel panel;
  panel.edit("maxOptIterEdit")->setText(text);
  const pvRunScript composed = panel.compose();
  QVERIFY(!composed.valid);
  QVERIFY(composed.text.empty());
}

// These fields are read as a whole, unlike the iteration limit: "1e-6x" becomes 0 and not 1e-6.
// The script is still composed.
void pvRunScriptTest::fieldsThatAreNotNumbersAreWrittenAsZero()
{
  pqRunScriptPanel panel;
  panel.edit("targetClEdit")->setText("half");
  panel.edit("minVolumeEdit")->setText("");
  panel.edit("adjointTolEdit")->setText("1e-6x");
  const std::string script = panel.script();
  QVERIFY(contains(script, "\nCL_target = 0\n"));
  QVERIFY(contains(script, "nChord=10, lower=0, upper=3, scaled=True)"));
  QVERIFY(contains(script, "{'gmresRelTol': 0, 'pcFillLevel': 1,"));
}

void pvRunScriptTest::everyVariantCompiles()
{
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QStringList files;
  // Matches upper-case names between double underscores, so a placeholder left unfilled is caught
  // while a Python name such as __name__ is not.
  const QRegularExpression placeholder(QStringLiteral("__[A-Z0-9_]+__"));
  for (const char* solver : { "KVSimpleFoam", "KVRhoSimpleFoam", "KVRhoSimpleCFoam" })
  {
    for (const char* runType : { "Optimize", "Solve Flow" })
    {
      for (const char* optimizer : { "ipopt", "slsqp", "snopt" })
      {
        for (const char* custom : { "", "'primalMinResTol': 1e-9, 'useAD': {'mode': 'fd'}" })
        {
          // A new panel for each variant, so that no choice carries over from the one before.
          pqRunScriptPanel panel;
          panel.choose("solverCombo", solver);
          panel.choose("runTypeCombo", runType);
          panel.choose("optimizerCombo", optimizer);
          panel.edit("customOptionsEdit")->setText(custom);
          const std::string script = panel.script();
          QVERIFY2(!QString::fromStdString(script).contains(placeholder), solver);
          QVERIFY(contains(script, std::string("default='") + optimizer + "')"));
          QVERIFY(contains(script, std::string("'solverName': '") + solver + "',"));
          QCOMPARE(script.back(), '\n');
          // The 25 characters are the 21 of the interpreter line, three newlines and the first
          // letter of the next code line. The interpreter line works only as the very first line.
          QVERIFY(script.compare(0, 25, "#!/usr/bin/env python\n\n\ni") == 0);

          const QString path = dir.filePath(QString("script%1.py").arg(files.size()));
          // The file is closed when it leaves the scope at the end of each round, so its text is
          // on disk before Python reads it.
          QFile file(path);
          QVERIFY(file.open(QIODevice::WriteOnly));
          file.write(script.data(), static_cast<qint64>(script.size()));
          files << path;
        }
      }
    }
  }
  // 3 solvers * 2 run types * 3 optimizers * 2 custom texts = 36.
  QCOMPARE(files.size(), 36);

  // The system's python, which the container's python stands for.
  QProcess python;
  // compile() parses without running, so the modules a script imports need not be installed. With
  // -c, sys.argv[0] is "-c" itself, so the files start at index 1 and the count is one less than
  // the length.
  python.start(pvTest::python(),
    QStringList{ "-c",
      "import sys\nfor name in sys.argv[1:]:\n"
      "    compile(open(name, encoding='utf-8').read(), name, 'exec')\nprint('compiled', "
      "len(sys.argv) - 1)" } +
      files);
  QVERIFY(python.waitForFinished(60000));
  // Checked before the exit code, so that a failure prints Python's own message naming the script
  // and the line. A warning on this stream fails the test too.
  QCOMPARE(python.readAllStandardError(), QByteArray());
  QCOMPARE(python.exitCode(), 0);
  QCOMPARE(python.readAllStandardOutput(), QByteArray("compiled 36\n"));
}

// Errors are joined to the output before the pipe, so both reach the log, and -a keeps what
// earlier runs wrote there. The log's name is quoted for the shell.
void pvRunScriptTest::runJobAppendsToTheLog()
{
  QCOMPARE(pvRunJobLine("logOpt.txt"),
    std::string("mpirun -np 1 python runScript.py 2>&1 | tee -a 'logOpt.txt'"));
}

QTEST_MAIN(pvRunScriptTest)
#include "pvRunScriptTest.moc"
