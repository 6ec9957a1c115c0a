#ifndef pvFoamHeader_h
#define pvFoamHeader_h

#include <string>

/// The "FoamFile" block that opens every dictionary of the case, ending with
/// its closing brace and a newline. An empty `location` leaves out the
/// location line.
std::string pvFoamHeader(
  const std::string& className, const std::string& location, const std::string& object);

/// One keyword line of a dictionary: `indent` blanks, the keyword, blanks up
/// to the value column (the first character of a line is column 1; at least
/// one blank; a column of 0 asks for just the one), the value, ";" and
/// `lineEnd`. Values of a block line up when its entries share the column.
std::string pvFoamEntry(int indent, const std::string& keyword, int valueColumn,
  const std::string& value, const char* lineEnd = "\n");

/// The dotted separator line: "//", 37 times " *", " //" (79 characters).
std::string pvFoamSeparator();

/// The closing banner: "// ", 73 asterisks, " //" (79 characters).
std::string pvFoamClosingBanner();

#endif
