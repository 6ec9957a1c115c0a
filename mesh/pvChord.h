#ifndef pvChord_h
#define pvChord_h

#include <string>

/// The chord of a profile file: the extent of its first column, always
/// counting x = 0 in (min and max start at 0). A line's first token is read
/// with strtod (0 when it is not a number); lines without a token are passed
/// over. `opened` tells whether the file could be read; a file that cannot be
/// opened measures 0.
double pvMeasureChord(const std::string& profilePath, bool* opened = nullptr);

#endif
