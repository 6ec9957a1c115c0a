#ifndef pvNumberText_h
#define pvNumberText_h

#include <QString>

#include <string>
#include <vector>

// The number forms of the case. Dictionaries and generated scripts use the
// default stream form of a double (six significant digits, %g style: 68.6,
// 1.5e-05, 101325, 0); line edits of the panel use the C "%f" form.

/// Default stream form of a double, as `std::ostream << value` writes it.
std::string pvDefaultNumber(double value);

/// C "%f" form (six decimals), for example "4000.000000" or "inf".
QString pvFixedNumber(double value);

/// The same "%f" form as a byte string, for file and command texts.
std::string pvFixedNumberText(double value);

/// The longest number at the start of `text` as strtod reads it, 0 when there
/// is none: the form for numbers read from files and tool output. It is read
/// in the C locale, with a decimal point, whatever the process locale is.
double pvLeadingNumber(const std::string& text);

/// A field's number: Qt's string-to-double; text that is not a number reads 0.
double pvFieldNumber(const QString& text);

/// Whether a field's text can go into a case file as it reads: its number
/// (as pvFieldNumber reads it) is finite and not a negative zero. "nan",
/// "inf" and the like read as numbers that the generated python and the
/// dictionaries would take as bare names; an empty text or a word reads 0
/// and is fine here.
bool pvIsUsableFieldNumber(const QString& text);

/// The leading-integer rule: leading white space skipped, an optional sign,
/// then the decimal digits that follow; the rest of the text is ignored.
/// Returns false when the text has no leading integer or when it does not fit
/// a 32-bit signed integer; `value` is then left unchanged.
bool pvLeadingInteger(const QString& text, int& value);

/// The numbers of a line, in order: each white-space separated token, with a
/// leading "(" and then a trailing ")" dropped, read as the longest number at
/// its start (C conventions, whatever the process locale). Tokens without a
/// leading number read as 0 and, like genuine zeros, are left out.
std::vector<double> pvExtractDoubles(const std::string& text);

#endif
