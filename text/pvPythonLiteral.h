#ifndef pvPythonLiteral_h
#define pvPythonLiteral_h

#include <string>

/// `text` escaped for the inside of a single-quoted python string literal:
/// the literal then denotes exactly these characters.
std::string pvPythonQuotedText(const std::string& text);

#endif
