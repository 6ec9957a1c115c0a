#ifndef pvCommand_h
#define pvCommand_h

#include <QString>
#include <QStringList>

#include <vector>

/// One command of the program `pellunor` ("pellunor write CASE ..."): its
/// name, the line the program's own help gives it, its whole help, and what
/// it does with the words after its name. Each command lives in a file of
/// its own and adds one row to pvCommands().
struct pvCommand
{
  const char* name;
  /// One line for "pellunor --help" (untranslated; translated when shown).
  const char* summary;
  /// The whole help of "pellunor NAME --help".
  QString (*help)();
  /// Runs the command on the words after its name; the program's exit status.
  int (*run)(const QStringList& arguments);
};

/// The program's exit statuses.
enum pvExitStatus
{
  pvExitDone = 0,
  /// The command could not do its work: the case was refused, a job failed.
  pvExitFailed = 1,
  /// The command line itself was refused (an unknown command, option or
  /// setting, a value the form would refuse): nothing was done.
  pvExitUsage = 2,
};

/// The commands, in the order the program's help lists them.
const std::vector<pvCommand>& pvCommands();

// The rows of the table, one per command file.
pvCommand pvWriteCommand();
pvCommand pvMeshCommand();
pvCommand pvRunCommand();
pvCommand pvSweepCommand();

/// Runs the program on its arguments (without the program's own name).
int pvRunCommandLine(const QStringList& arguments);

/// Writes `text` to standard output or standard error, with a line break
/// after it when it has none.
void pvPrintOut(const QString& text);
void pvPrintError(const QString& text);

/// "pellunor CMD: <text>" on standard error; returns `status`.
int pvCommandError(const char* command, const QString& text, int status);

#endif
