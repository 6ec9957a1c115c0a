// The program's command table, its own help and the dispatch to a command.
#include "cli/pvCommand.h"

#include "text/pvText.h"

#include <cstdio>

namespace
{
// Builds its list of commands from the rows of pvCommands(), so a command added to that table
// shows up here without any change to this text.
QString programHelp()
{
  QString help = pvText::tr(
    "Usage: pellunor COMMAND CASE [OPTION]...\n"
    "\n"
    "Works on a pvPellunor case folder without the ParaView client: the settings in\n"
    "CASE/caseSettings.json (written by the panel, or by an earlier command) say\n"
    "everything the panel's form holds.\n"
    "\n"
    "Commands:\n");
  for (const pvCommand& command : pvCommands())
  {
    // The width -8 pads the name on the right to eight columns: "mesh" gets four blanks, and the
    // summaries line up as long as no name is longer than eight letters.
    help += QStringLiteral("  %1  %2\n")
              .arg(QString::fromLatin1(command.name), -8)
              .arg(pvText::tr(command.summary));
  }
  help += pvText::tr(
    "\n"
    "\"pellunor COMMAND --help\" gives the whole help of a command.\n"
    "\n"
    "Exit status: 0 when the command did its work, 1 when it could not (the case\n"
    "was refused, a job failed), 2 when the command line was refused (an unknown\n"
    "command, option or setting, a value the form refuses): then nothing was done.\n");
  return help;
}

// Compares the whole name, case included. The pointer stays valid until the program ends, since it
// points into the static table. Null for an unknown or empty name.
const pvCommand* findCommand(const QString& name)
{
  for (const pvCommand& command : pvCommands())
  {
    if (name == QLatin1String(command.name))
    {
      return &command;
    }
  }
  return nullptr;
}

void print(std::FILE* stream, const QString& text)
{
  QByteArray bytes = text.toLocal8Bit();
  if (!bytes.endsWith('\n'))
  {
    bytes += '\n';
  }
  // Flushed at once, so that a progress line shows while its job still runs and the two streams
  // keep their order when both go to one place.
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}
}

//-----------------------------------------------------------------------------
const std::vector<pvCommand>& pvCommands()
{
  // One row per command, each made in the command's own file.
  static const std::vector<pvCommand> commands = {
    pvWriteCommand(),
    pvMeshCommand(),
    pvRunCommand(),
    pvSweepCommand(),
  };
  return commands;
}

//-----------------------------------------------------------------------------
int pvRunCommandLine(const QStringList& arguments)
{
  // value() gives an empty string past the end of the list, so neither this nor value(1) below
  // needs a check of the size.
  const QString first = arguments.value(0);
  if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
    first == QLatin1String("help"))
  {
    // "help mesh" prints the help of mesh; "help" alone or with an unknown name falls back to the
    // program's help, with status 0.
    const pvCommand* command = findCommand(arguments.value(1));
    pvPrintOut(command ? command->help() : programHelp());
    return pvExitDone;
  }
  if (arguments.isEmpty())
  {
    pvPrintError(programHelp());
    return pvExitUsage;
  }
  const pvCommand* command = findCommand(first);
  if (!command)
  {
    pvPrintError(pvText::tr("pellunor: \"%1\" is no command. \"pellunor --help\" lists them.")
                   .arg(first));
    return pvExitUsage;
  }
  const QStringList rest = arguments.mid(1);
  // Asked for anywhere among the words, help wins before the command reads them: "mesh a b --help"
  // prints the help and starts nothing.
  if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h")))
  {
    pvPrintOut(command->help());
    return pvExitDone;
  }
  return command->run(rest);
}

//-----------------------------------------------------------------------------
void pvPrintOut(const QString& text)
{
  print(stdout, text);
}

//-----------------------------------------------------------------------------
void pvPrintError(const QString& text)
{
  print(stderr, text);
}

//-----------------------------------------------------------------------------
int pvCommandError(const char* command, const QString& text, int status)
{
  // Both arguments go in by one arg() call, so a "%1" inside the text, say from a path, is not
  // taken for a placeholder.
  pvPrintError(QStringLiteral("pellunor %1: %2").arg(QLatin1String(command), text));
  return status;
}
