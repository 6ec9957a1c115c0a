// Chosen profile files read and checked: the case's own one-surface form,
// the Selig and Lednicer forms of airfoil databases split into two profiles,
// and the faults that keep a file from being a usable profile.
#include "mesh/pvAirfoilFile.h"
#include "pvTestCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Feeds profile texts and fixture files to pvReadAirfoilFile and checks the form, name, points and
// fault it reports, then hands its result to pvWriteSplitProfiles and reads the written pair back.
// The slots ending in _data fill tables whose rows Qt Test runs through the slot of the same name.
// The two declarations let the enums travel through those tables as column values. Points are
// compared as text, so the spelling of a number counts as well as its value. Tests that write do
// so in temporary folders of their own, so no test needs another to run first.
Q_DECLARE_METATYPE(pvAirfoilForm)
Q_DECLARE_METATYPE(pvProfileFault)

using namespace pvTest;

namespace
{
QString fixture(const QString& name)
{
  return pvTest::sourcePath("tests/fixtures/profiles/" + name);
}

/// Writes `content` to `name` in `dir`; returns the path.
QString writeIn(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
  writeFile(dir.filePath(name), content);
  return dir.filePath(name);
}

// The temporary folder and its file are deleted when this returns, so the checks on the result see
// what the reader kept and not the file.
pvAirfoilFile readContent(const QByteArray& content)
{
  QTemporaryDir dir;
  writeFile(dir.filePath("chosen.dat"), content);
  return pvReadAirfoilFile(bytes(dir.filePath("chosen.dat")));
}

// Compares by the digits as written: "0. 0." and "0 0" are the same point but would fail against
// each other, while the tab and the extra blank in "1.00000\t 0.00000" come out as a single blank.
QByteArray text(const std::vector<pvAirfoilPoint>& points)
{
  return QByteArray::fromStdString(pvProfileText(points));
}
}

class pvAirfoilFileTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void standardFiles_data();
  void standardFiles();
  void nacaFixturesSplitIntoTheTwoFileForm();
  void profiles_data();
  void profiles();
  void faults_data();
  void faults();
  void unreadable();
  void safeNames_data();
  void safeNames();
  void splitProfilesWritten();
  void splitProfilesNeverOverwriteTheChosenFile();
  void splitProfilesThatCannotBeWritten();
};

void pvAirfoilFileTest::standardFiles_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<pvAirfoilForm>("form");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("upper");
  QTest::addColumn<QByteArray>("lower");

  // The pair that rows share when their numbers are spelled alike. Both surfaces run from the
  // leading edge to the trailing edge, whatever the order in the file. The first row starts with
  // 1, 0.5, 0, so its upper half has to be turned round, and its single "0 0" has to end up in
  // both profiles.
  const QByteArray upper = "0 0\n0.5 0.05\n1 0.01\n";
  const QByteArray lower = "0 0\n0.5 -0.04\n1 -0.01\n";
  QTest::newRow("selig") << QByteArray("SMALL\n1 0.01\n0.5 0.05\n0 0\n0.5 -0.04\n1 -0.01\n")
                         << pvAirfoilForm::Selig << "SMALL" << upper << lower;
  // The carriage returns, the blanks around the name and the blank lines have to go, while the
  // trailing zeros of the coordinates have to stay.
  QTest::newRow("selig as a database writes it")
    << QByteArray("\r\n  E387 (Eppler)  \r\n\r\n  1.00000\t 0.00000\r\n  0.50000  0.06000\r\n"
                  "  0.00000  0.00000\r\n\r\n  0.50000 -0.02000\r\n  1.00000  0.00000\r\n\r\n")
    << pvAirfoilForm::Selig << "E387 (Eppler)"
    << QByteArray("0.00000 0.00000\n0.50000 0.06000\n1.00000 0.00000\n")
    << QByteArray("0.00000 0.00000\n0.50000 -0.02000\n1.00000 0.00000\n");
  // At x = 0.5 the first half has y = -0.04 and the second 0.05, so the heights and not the order
  // in the file decide which surface is the upper one.
  QTest::newRow("selig over the lower surface first")
    << QByteArray("FLIPPED\n1 -0.01\n0.5 -0.04\n0 0\n0.5 0.05\n1 0.01\n") << pvAirfoilForm::Selig
    << "FLIPPED" << upper << lower;
  QTest::newRow("selig without a name line")
    << QByteArray("1 0.01\n0.5 0.05\n0 0\n0.5 -0.04\n1 -0.01\n") << pvAirfoilForm::Selig << ""
    << upper << lower;
  // Both halves have a leading edge of their own here, so neither profile may get a second "0 0":
  // three points each, not four.
  QTest::newRow("selig with the leading edge twice")
    << QByteArray("TWICE\n1 0.01\n0.5 0.05\n0 0\n0 0\n0.5 -0.04\n1 -0.01\n")
    << pvAirfoilForm::Selig << "TWICE" << upper << lower;
  QTest::newRow("selig with a z column")
    << QByteArray("WING\n1 0.01 0\n0.5 0.05 0\n0 0 0\n0.5 -0.04 0\n1 -0.01 0\n")
    << pvAirfoilForm::Selig << "WING" << upper << lower;
  // The counts are written with decimal points and still have to be taken as counts. Both surfaces
  // already run from 0 to 1, so unlike the Selig rows nothing is turned round.
  QTest::newRow("lednicer")
    << QByteArray("NACA 0012\n       3.       3.\n\n 0. 0.\n 0.5 0.05\n 1. 0.01\n\n"
                  " 0. 0.\n 0.5 -0.04\n 1. -0.01\n")
    << pvAirfoilForm::Lednicer << "NACA 0012" << QByteArray("0. 0.\n0.5 0.05\n1. 0.01\n")
    << QByteArray("0. 0.\n0.5 -0.04\n1. -0.01\n");
  // With no blank line between the surfaces, the counts have to show that the first one ends after
  // three points. The last line also lacks its newline.
  QTest::newRow("lednicer with whole counts and no blank lines")
    << QByteArray("L1\n3 3\n0 0\n0.5 0.05\n1 0.01\n0 0\n0.5 -0.04\n1 -0.01") << pvAirfoilForm::Lednicer
    << "L1" << upper << lower;
  QTest::newRow("lednicer lower surface first")
    << QByteArray("L2\n3. 3.\n0 0\n0.5 -0.04\n1 -0.01\n\n0 0\n0.5 0.05\n1 0.01\n")
    << pvAirfoilForm::Lednicer << "L2" << upper << lower;
  // Counts 3 and 2: the lower surface starts at 0.5, yet the expected profile starts with "0 0",
  // the leading edge that only the upper surface lists.
  QTest::newRow("lednicer lower surface without the leading edge")
    << QByteArray("L3\n3. 2.\n0 0\n0.5 0.05\n1 0.01\n\n0.5 -0.04\n1 -0.01\n")
    << pvAirfoilForm::Lednicer << "L3" << upper << lower;
  // The first line could pass for a point, but 3 + 3 equals the six points after it. The row
  // "first point like counts" in profiles_data is the opposite case.
  QTest::newRow("lednicer without a name line")
    << QByteArray("3. 3.\n0 0\n0.5 0.05\n1 0.01\n0 0\n0.5 -0.04\n1 -0.01\n")
    << pvAirfoilForm::Lednicer << "" << upper << lower;
}

void pvAirfoilFileTest::standardFiles()
{
  QFETCH(QByteArray, content);
  QFETCH(pvAirfoilForm, form);
  QFETCH(QString, name);
  QFETCH(QByteArray, upper);
  QFETCH(QByteArray, lower);

  // The fault is compared first because a failed QCOMPARE leaves the test: a file that was refused
  // is then reported by its fault and not by missing points.
  const pvAirfoilFile airfoil = readContent(content);
  QCOMPARE(airfoil.fault, pvProfileFault::None);
  QCOMPARE(airfoil.form, form);
  QVERIFY(airfoil.holdsBothSurfaces());
  QCOMPARE(QString::fromStdString(airfoil.name), name);
  QCOMPARE(text(airfoil.upper), upper);
  QCOMPARE(text(airfoil.lower), lower);
}

void pvAirfoilFileTest::nacaFixturesSplitIntoTheTwoFileForm()
{
  const QByteArray upper = readFile(fixture("naca0012_upper.dat"));
  const QByteArray lower = readFile(fixture("naca0012_lower.dat"));
  // Pins the fixture to the 101 points that profiles_data also expects of it, so the comparisons
  // below cannot pass on an empty or shortened text.
  QCOMPARE(upper.count('\n'), 101);

  const pvAirfoilFile lednicer = pvReadAirfoilFile(bytes(fixture("naca0012_lednicer.dat")));
  QCOMPARE(lednicer.fault, pvProfileFault::None);
  QCOMPARE(lednicer.form, pvAirfoilForm::Lednicer);
  QCOMPARE(lednicer.name, std::string("NACA 0012 AIRFOILS"));
  QCOMPARE(text(lednicer.upper), upper);
  QCOMPARE(text(lednicer.lower), lower);

  // The Selig file holds the leading edge once, as the upper surface writes
  // it: the lower profile starts at 0 rather than -0.
  const pvAirfoilFile selig = pvReadAirfoilFile(bytes(fixture("naca0012_selig.dat")));
  QCOMPARE(selig.fault, pvProfileFault::None);
  QCOMPARE(selig.form, pvAirfoilForm::Selig);
  QCOMPARE(selig.name, std::string("NACA 0012 AIRFOILS"));
  QCOMPARE(text(selig.upper), upper);
  // The pattern covers both columns and the line end, so a -0 at any other x would stay and still
  // be compared.
  QByteArray seligLower = lower;
  seligLower.replace("0.0000000000 -0.0000000000\n", "0.0000000000 0.0000000000\n");
  QCOMPARE(text(selig.lower), seligLower);
}

void pvAirfoilFileTest::profiles_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("points");

  QTest::newRow("naca 0012 upper fixture") << readFile(fixture("naca0012_upper.dat")) << 101;
  QTest::newRow("tabs and a z column") << QByteArray("0\t0\t0\n0.5\t0.05\t0\n1\t0.01\t0\n") << 3;
  QTest::newRow("no final newline") << QByteArray("0 0\n0.5 0.05\n1 0") << 3;
  QTest::newRow("carriage returns") << QByteArray("0 0\r\n0.5 0.05\r\n1 0\r\n") << 3;
  // The spellings a number may take: a sign on zero, no digit before or after the point, and
  // either case of the exponent letter. The x values are 0, 0.5 and 1.
  QTest::newRow("exponents and signs") << QByteArray("+0 -0\n5e-1 .05\n1.E0 1E-2\n") << 3;
  QTest::newRow("not starting at 0") << QByteArray("0.2 0\n0.7 0.05\n1.2 0\n") << 3;
  // Two whole numbers on the first line that are no counts of the points.
  QTest::newRow("first point like counts") << QByteArray("2 2\n3 3\n4 2\n") << 3;
}

void pvAirfoilFileTest::profiles()
{
  QFETCH(QByteArray, content);
  QFETCH(int, points);

  const pvAirfoilFile profile = readContent(content);
  QCOMPARE(profile.fault, pvProfileFault::None);
  QCOMPARE(profile.form, pvAirfoilForm::Profile);
  QVERIFY(!profile.holdsBothSurfaces());
  QCOMPARE(int(profile.points.size()), points);
  // Lines are counted from 1 and these rows have one point on each line, so the last point's line
  // equals the number of points.
  QCOMPARE(profile.points.back().line, points);
}

void pvAirfoilFileTest::faults_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<pvProfileFault>("fault");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("lineText");
  // "x;other line;other x" for the faults of direction, the point count for
  // the faults of count.
  QTest::addColumn<QString>("detail");

  QTest::newRow("empty") << QByteArray() << pvProfileFault::Empty << 0 << "" << "";
  QTest::newRow("only blanks") << QByteArray("\n  \t\n") << pvProfileFault::Empty << 0 << "" << "";
  QTest::newRow("header") << QByteArray("x y\n0 0\n0.5 0.05\n1 0\n") << pvProfileFault::Header << 1
                          << "x y" << "";
  // A name line is accepted over a file with both surfaces. Here x only rises, from 0 to 1, so
  // there is one surface and the same kind of line is a fault.
  QTest::newRow("name line over one surface")
    << QByteArray("NACA 0012 upper\n0 0\n0.5 0.05\n1 0\n") << pvProfileFault::Header << 1
    << "NACA 0012 upper" << "";
  QTest::newRow("text") << QByteArray("0 0\n0.5 abc\n1 0\n") << pvProfileFault::NotNumbers << 2
                        << "0.5 abc" << "";
  QTest::newRow("decimal commas") << QByteArray("0 0\n0,5 0,05\n1 0\n")
                                  << pvProfileFault::NotNumbers << 2 << "0,5 0,05" << "";
  // The C library's strtod takes both "nan" and the hexadecimal form of the next row as numbers,
  // so a reader that relied on it alone would let them through.
  QTest::newRow("nan") << QByteArray("0 0\nnan 0\n1 0\n") << pvProfileFault::NotNumbers << 2
                       << "nan 0" << "";
  QTest::newRow("hexadecimal") << QByteArray("0 0\n0x1p-1 0\n1 0\n")
                               << pvProfileFault::NotNumbers << 2 << "0x1p-1 0" << "";
  QTest::newRow("one column") << QByteArray("0\n0.5\n1\n") << pvProfileFault::OneColumn << 1
                              << "0" << "";
  QTest::newRow("blank line") << QByteArray("0 0\n\n1 0\n") << pvProfileFault::BlankLine << 2
                              << "" << "";
  // The last line holds a blank, yet the expected text is empty. In a one-surface file even a
  // blank line after the last point is a fault, while the Selig and Lednicer rows above may have
  // them.
  QTest::newRow("blank last line") << QByteArray("0 0\n0.5 0.05\n1 0\n \n")
                                   << pvProfileFault::BlankLine << 4 << "" << "";
  QTest::newRow("two points") << QByteArray("0 0\n1 0\n") << pvProfileFault::TooFewPoints << 0
                              << "" << "2";
  QTest::newRow("reversed") << QByteArray("1.0 0\n0.5 0.05\n0.0 0\n") << pvProfileFault::Reversed
                            << 1 << "1.0 0" << "1.0;3;0.0";
  QTest::newRow("leading edge late")
    << QByteArray("0.1 0.02\n0 0\n0.5 0.05\n1 0\n") << pvProfileFault::LeadingEdgeLate << 2
    << "0 0" << "0;1;0.1";
  QTest::newRow("trailing edge early")
    << QByteArray("0 0\n1.05 0.01\n1 0\n") << pvProfileFault::TrailingEdgeEarly << 2
    << "1.05 0.01" << "1.05;3;1";
  // The counts promise 61 + 61 = 122 points and the file has 6. The fault quotes the counts line,
  // and the detail is the number found.
  QTest::newRow("lednicer counts disagree")
    << QByteArray("L\n61. 61.\n0 0\n0.5 0.05\n1 0.01\n\n0 0\n0.5 -0.04\n1 -0.01\n")
    << pvProfileFault::CountsDisagree << 2 << "61. 61." << "6";
  QTest::newRow("lednicer surface reversed")
    << QByteArray("L\n3. 3.\n1 0.01\n0.5 0.05\n0 0\n\n0 0\n0.5 -0.04\n1 -0.01\n")
    << pvProfileFault::Reversed << 3 << "1 0.01" << "1;5;0";
  QTest::newRow("lednicer surface with text")
    << QByteArray("L\n3. 3.\n0 0\nfoo bar\n1 0.01\n0 0\n0.5 -0.04\n1 -0.01\n")
    << pvProfileFault::NotNumbers << 4 << "foo bar" << "";
  QTest::newRow("selig with one column")
    << QByteArray("S\n1 0.01\n0.5 0.05\n0\n0.5 -0.04\n1 -0.01\n") << pvProfileFault::OneColumn
    << 4 << "0" << "";
  // Numbers of any length are read in one pass: a backtracking matcher
  // overflowed the stack on these.
  QTest::newRow("a coordinate of 30,000 digits")
    << "0 0\n0." + QByteArray(30000, '5') + " 0.05\n0.5x 0\n" << pvProfileFault::NotNumbers << 3
    << "0.5x 0" << "";
  QTest::newRow("an exponent of 30,000 digits")
    << "0 0\n0.5 1e-" + QByteArray(30000, '9') + "\n1 0\n0.5 0\n" << pvProfileFault::TrailingEdgeEarly
    << 3 << "1 0" << "1;4;0.5";
  // The file has five points, but the surface from 1 to 0 has just two of them. The minimum of
  // three holds for each surface, and the detail gives that surface's count.
  QTest::newRow("selig surface of two points")
    << QByteArray("S\n1 0.01\n0 0\n0.3 -0.03\n0.6 -0.02\n1 -0.01\n")
    << pvProfileFault::TooFewPoints << 0 << "" << "2";
}

void pvAirfoilFileTest::faults()
{
  QFETCH(QByteArray, content);
  QFETCH(pvProfileFault, fault);
  QFETCH(int, line);
  QFETCH(QString, lineText);
  QFETCH(QString, detail);

  const pvAirfoilFile profile = readContent(content);
  QCOMPARE(profile.fault, fault);
  QCOMPARE(profile.faultLine, line);
  QCOMPARE(QString::fromStdString(profile.faultText), lineText);
  // An empty detail splits into one empty part, so it matches neither branch and the row checks
  // nothing more. Three parts mean a fault of direction, a single number a point count.
  const QStringList parts = detail.split(';');
  if (parts.size() == 3)
  {
    QCOMPARE(QString::fromStdString(profile.faultX), parts[0]);
    QCOMPARE(profile.faultOtherLine, parts[1].toInt());
    QCOMPARE(QString::fromStdString(profile.faultOtherX), parts[2]);
  }
  else if (!detail.isEmpty())
  {
    QCOMPARE(profile.pointCount, detail.toInt());
  }
}

void pvAirfoilFileTest::unreadable()
{
  QTemporaryDir dir;
  QCOMPARE(pvReadAirfoilFile(bytes(dir.filePath("missing.dat"))).fault, pvProfileFault::Unreadable);
  // On Linux a folder can be opened for reading and fails only at the read, so this needs more of
  // the reader than a check that the file opened.
  QCOMPARE(pvReadAirfoilFile(bytes(dir.path())).fault, pvProfileFault::Unreadable);
}

// A run of characters that are not kept becomes one underscore, and none is left at either end: in
// "E387 (Eppler)" the blank and the bracket give one "_" and the closing bracket vanishes.
void pvAirfoilFileTest::safeNames_data()
{
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QByteArray>("safe");

  QTest::newRow("blanks") << QByteArray("NACA 0012 AIRFOILS") << QByteArray("NACA_0012_AIRFOILS");
  QTest::newRow("brackets") << QByteArray("E387 (Eppler)") << QByteArray("E387_Eppler");
  // Neither a slash nor a leading dot may remain, as the name becomes part of a file name in the
  // profiles folder.
  QTest::newRow("a path") << QByteArray("../../etc/passwd") << QByteArray("etc_passwd");
  QTest::newRow("quotes and shell") << QByteArray("a'b\"c$(d)`e`") << QByteArray("a_b_c_d_e");
  QTest::newRow("kept signs") << QByteArray("GOE-417a_v1.2") << QByteArray("GOE-417a_v1.2");
  // The letter after the G is two bytes in UTF-8, and together they give one underscore.
  QTest::newRow("not ascii") << QByteArray("G\xc3\xb6ttingen 387") << QByteArray("G_ttingen_387");
  QTest::newRow("nothing left") << QByteArray(" ./ ") << QByteArray();
  QTest::newRow("long") << QByteArray(70, 'a') + "b" << QByteArray(64, 'a');
  // The blank becomes the 64th character, an underscore, and the cut at 64 leaves it last. It has
  // to be dropped after the cut, which leaves 63.
  QTest::newRow("long, cut at a blank")
    << QByteArray(63, 'a') + " b" << QByteArray(63, 'a');
}

void pvAirfoilFileTest::safeNames()
{
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, safe);
  QCOMPARE(QByteArray::fromStdString(pvSafeAirfoilName(name.toStdString())), safe);
}

void pvAirfoilFileTest::splitProfilesWritten()
{
  QTemporaryDir root;
  const QString caseFolder = root.filePath("case");
  QVERIFY(QDir().mkpath(caseFolder));
  const QString chosen = writeIn(root, "e387.dat",
    "E387 (Eppler)\n1 0.01\n0.5 0.05\n0 0\n0.5 -0.04\n1 -0.01\n");
  const pvAirfoilFile airfoil = pvReadAirfoilFile(bytes(chosen));

  // The name line names the files; profiles/ is made.
  pvSplitProfiles split = pvWriteSplitProfiles(bytes(caseFolder), airfoil, bytes(chosen));
  QVERIFY(split.written);
  QCOMPARE(QString::fromStdString(split.upperPath), caseFolder + "/profiles/E387_Eppler_upper.dat");
  QCOMPARE(QString::fromStdString(split.lowerPath), caseFolder + "/profiles/E387_Eppler_lower.dat");
  QCOMPARE(readFile(caseFolder + "/profiles/E387_Eppler_upper.dat"), QByteArray("0 0\n0.5 0.05\n1 0.01\n"));
  QCOMPARE(readFile(caseFolder + "/profiles/E387_Eppler_lower.dat"), QByteArray("0 0\n0.5 -0.04\n1 -0.01\n"));

  // Without a name line the chosen file's name does; without either, "airfoil".
  pvAirfoilFile nameless = airfoil;
  nameless.name.clear();
  // No file of this name exists: only the name in the path matters here. Just the last extension
  // is taken off, so "my wing.v2.dat" gives "my_wing.v2".
  split = pvWriteSplitProfiles(bytes(caseFolder), nameless, bytes(root.filePath("my wing.v2.dat")));
  QCOMPARE(QString::fromStdString(split.upperPath), caseFolder + "/profiles/my_wing.v2_upper.dat");
  split = pvWriteSplitProfiles(bytes(caseFolder), nameless, bytes(root.filePath("$$$.dat")));
  QCOMPARE(QString::fromStdString(split.lowerPath), caseFolder + "/profiles/airfoil_lower.dat");
  QVERIFY(split.written);
}

void pvAirfoilFileTest::splitProfilesNeverOverwriteTheChosenFile()
{
  QTemporaryDir root;
  QVERIFY(QDir().mkpath(root.filePath("profiles")));
  const QByteArray content = "W\n1 0.01\n0.5 0.05\n0 0\n0.5 -0.04\n1 -0.01\n";
  // The case folder is the root itself, and the name line "W" would lead to profiles/W_lower.dat,
  // the very file that was chosen.
  const QString chosen = writeIn(root, "profiles/W_lower.dat", content);
  const pvAirfoilFile airfoil = pvReadAirfoilFile(bytes(chosen));
  const pvSplitProfiles split = pvWriteSplitProfiles(bytes(root.path()), airfoil, bytes(chosen));
  QVERIFY(split.written);
  // Both names take the "_split" although only the lower one collides, so the two files still go
  // by one name.
  QCOMPARE(QString::fromStdString(split.lowerPath), root.filePath("profiles/W_split_lower.dat"));
  QCOMPARE(QString::fromStdString(split.upperPath), root.filePath("profiles/W_split_upper.dat"));
  QCOMPARE(readFile(chosen), content);
}

void pvAirfoilFileTest::splitProfilesThatCannotBeWritten()
{
  // A file where the folder should be: no permission trick, so it holds for
  // any user the tests run as.
  QTemporaryDir root;
  writeIn(root, "profiles", "in the way\n");
  const QString chosen = writeIn(root, "w.dat", "W\n1 0.01\n0.5 0.05\n0 0\n0.5 -0.04\n1 -0.01\n");
  const pvSplitProfiles split =
    pvWriteSplitProfiles(bytes(root.path()), pvReadAirfoilFile(bytes(chosen)), bytes(chosen));
  QVERIFY(!split.written);
  // The file in the way has to be left as it was, not replaced by a folder.
  QCOMPARE(readFile(root.filePath("profiles")), QByteArray("in the way\n"));
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(pvAirfoilFileTest)
#include "pvAirfoilFileTest.moc"
