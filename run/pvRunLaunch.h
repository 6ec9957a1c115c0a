#ifndef pvRunLaunch_h
#define pvRunLaunch_h

#include "text/pvReport.h"

#include <QString>

#include <string>

/// The refusal of a run script that python cannot compile on the host, with
/// the line it stops at; empty when it compiles (or no python3 is there to
/// say, in which case the run's own python reports in the log).
pvReport pvRunScriptCompileReport(const std::string& scriptPath);

/// The number of cores that `text` ("Number of Cores") asks for; 0, with the
/// warning saying what did not happen (`consequence`), when it holds no
/// whole number from 1 up.
int pvReadCoresOrReport(const QString& text, const QString& consequence, pvReport& report);

#endif
