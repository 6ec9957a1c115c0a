// The number forms and readers of the bottom floor: the numbers of a line
// of tool output, and the C forms whatever the process locale.
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"

#include "pvTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

// Checks how numbers and short excerpts are read from and written to text, mostly as tables of
// input and expected result. The rows record deliberate limits, such as dropped zeros and numbers
// cut at the first character that does not fit. The last test repeats some readings and writings
// under a decimal-comma locale, which it must undo before it reports. The vector type is
// registered here because a test table can only hold types known to Qt's meta-type system.
Q_DECLARE_METATYPE(std::vector<double>)

using pvTest::bytes;

class pvNumberTextTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void extractDoubles_data()
  {
    QTest::addColumn<QString>("line");
    QTest::addColumn<std::vector<double>>("numbers");
    // The number ends at the second point, so 20.10 is read, which equals 20.1. The build word
    // starts with a letter and gives nothing, while "48a66213fe" in the next row gives its leading
    // 48.
    QTest::newRow("20.10.7") << "Docker version 20.10.7, build f0df350\n"
                             << std::vector<double>{ 20.1 };
    QTest::newRow("19.03.12") << "Docker version 19.03.12, build 48a66213fe"
                              << std::vector<double>{ 19.03, 48 };
    QTest::newRow("18.09.7") << "Docker version 18.09.7, build 2d0083d"
                             << std::vector<double>{ 18.09, 2 };
    QTest::newRow("brackets") << "(1.5 and 2)" << std::vector<double>{ 1.5, 2 };
    QTest::newRow("zeros are left out") << "0 0 3" << std::vector<double>{ 3 };
    QTest::newRow("empty") << "" << std::vector<double>{};
    QTest::newRow("blanks only") << " \t \n" << std::vector<double>{};
    QTest::newRow("empty brackets") << "( ) () (" << std::vector<double>{};
    // Only one bracket is taken off each side: "((7))" leaves "(7)", which is no number, while
    // "(8" leaves 8.
    QTest::newRow("one bracket each side") << "((7)) (8" << std::vector<double>{ 8 };
    // Here -0 is dropped like any zero, and 0x1A is read as hexadecimal 26.
    QTest::newRow("signs, exponents, hex") << "(-2.5e3) +4 1e-2x 0x1A -0"
                                           << std::vector<double>{ -2500, 4, 0.01, 26 };
    QTest::newRow("infinity") << "inf -Infinity" << std::vector<double>{
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
  }

  void extractDoubles()
  {
    QFETCH(QString, line);
    QFETCH(std::vector<double>, numbers);
    QCOMPARE(pvExtractDoubles(bytes(line)), numbers);
  }

  // NaN is unequal to itself, so comparing whole vectors would fail even on the right result. The
  // size is checked first because the elements are then indexed.
  void extractDoublesKeepsNotANumber()
  {
    const std::vector<double> numbers = pvExtractDoubles("nan 2 (NaN)");
    QCOMPARE(numbers.size(), size_t(3));
    QVERIFY(std::isnan(numbers[0]));
    QCOMPARE(numbers[1], 2.0);
    QVERIFY(std::isnan(numbers[2]));
  }

  void usableFieldNumbers_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    // What Qt's reading of a field turns into a number that no case file
    // can hold, in the forms a user types or a settings file holds.
    for (const char* text : { "nan", "NaN", " nan", "inf", "-inf", "+inf", "1e999", "-1e999",
           "-0", "-0.0", "-0e5" })
    {
      QTest::newRow(text) << text << false;
    }
    // Words and an empty field read 0, as they always have; so does a
    // number too small for a double.
    for (const char* text : { "", "0", "0.0", "+0", "1e-400", "fast", "infinity", "-nan",
           "1.5e-5", "-3", "101325" })
    {
      QTest::newRow(text[0] ? text : "empty") << text << true;
    }
  }

  void usableFieldNumbers()
  {
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QCOMPARE(pvIsUsableFieldNumber(text), usable);
  }

  // An excerpt is the first line, at most 80 characters of it, with "..." added when anything was
  // left out. Exactly 80 stay unmarked, and a line end with nothing after it already counts as
  // left out.
  void excerpts_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("excerpt");
    QTest::newRow("short") << "KVSimpleFoam" << "KVSimpleFoam";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("eighty") << QString(80, 'a') << QString(80, 'a');
    QTest::newRow("eighty-one") << QString(81, 'a') << QString(80, 'a') + "...";
    QTest::newRow("ten megabytes") << QString(10 * 1024 * 1024, 'x') << QString(80, 'x') + "...";
    QTest::newRow("second line") << "first\nsecond" << "first...";
    QTest::newRow("carriage return") << "first\r\n" << "first...";
  }

  void excerpts()
  {
    QFETCH(QString, text);
    QFETCH(QString, excerpt);
    QCOMPARE(pvExcerpt(text), excerpt);
  }

  void numbersIgnoreTheProcessLocale()
  {
    // A host may run with a decimal comma; build such a locale for the test.
    QTemporaryDir locales;
    QProcess localedef;
    localedef.start("localedef", { "-i", "de_DE", "-f", "UTF-8", locales.path() + "/de_DE.UTF-8" });
    localedef.waitForFinished(60000);
    const QByteArray previousPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", locales.path().toLocal8Bit());
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // Proves that the comma is really in force. Under it a plain strtod would read "20.10.7" as 20
    // and "2.5e-3" as 2.
    const bool decimalComma = switched && std::strtod("1,5", nullptr) == 1.5;
    const std::vector<double> numbers = pvExtractDoubles("Docker version 20.10.7, build x");
    const double leading = pvLeadingNumber("2.5e-3 m");
    const std::string fixed = pvFixedNumberText(0.005);
    const std::string stream = pvDefaultNumber(1.5e-5) + " " + pvDefaultNumber(68.6);
    // Restored before any check, since a failed check or a skip returns at once and would leave
    // the locale set for the rest of the program.
    std::setlocale(LC_NUMERIC, previous.c_str());
    qputenv("LOCPATH", previousPath);
    if (!decimalComma)
    {
      QSKIP("no locale with a decimal comma could be made");
    }
    QCOMPARE(numbers, std::vector<double>{ 20.1 });
    QCOMPARE(leading, 0.0025);
    QCOMPARE(fixed, std::string("0.005000"));
    QCOMPARE(stream, std::string("1.5e-05 68.6"));
  }
};

// Needs no window system, as only text functions are tested.
QTEST_GUILESS_MAIN(pvNumberTextTest)
#include "pvNumberTextTest.moc"
