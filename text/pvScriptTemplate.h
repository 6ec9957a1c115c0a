#ifndef pvScriptTemplate_h
#define pvScriptTemplate_h

#include <string>
#include <utility>
#include <vector>

/// Puts values into a program template. Every placeholder is a name such as
/// "__NpTE__" written where its value belongs; each one is replaced wherever
/// it occurs. Placeholders are chosen so that the template is still a valid
/// program of its language, and no value can be mistaken for a placeholder
/// because the text is scanned once, left to right.
std::string pvFillTemplate(const std::string& templateText,
  const std::vector<std::pair<std::string, std::string>>& values);

#endif
