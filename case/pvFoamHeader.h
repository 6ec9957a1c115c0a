#ifndef pvFoamHeader_h
#define pvFoamHeader_h

#include <string>

/// The "FoamFile" block that opens every dictionary of the case, ending with
/// its closing brace and a newline. An empty `location` leaves out the
/// location line.
std::string pvFoamHeader(
  const std::string& className, const std::string& location, const std::string& object);

/// The dotted separator line: "//", 37 times " *", " //" (79 characters).
std::string pvFoamSeparator();

/// The closing banner: "// ", 73 asterisks, " //" (79 characters).
std::string pvFoamClosingBanner();

#endif
