#include "run/pvRunLaunchCheck.h"

#include "jobs/pvShell.h"
#include "text/pvNumberText.h"

namespace
{
// Exit status 3 and three lines (line, message, text) for a script that does
// not compile; 0 for one that does. compile() builds the code object only:
// nothing of the script runs, and no cache file is written.
const char* const CompileProgram =
  "import sys, warnings\n"
  "warnings.simplefilter('ignore')\n"
  "path = sys.argv[1]\n"
  "try:\n"
  "    with open(path, 'rb') as source:\n"
  "        compile(source.read(), path, 'exec', dont_inherit=True)\n"
  "except (SyntaxError, ValueError) as error:\n"
  "    line = getattr(error, 'lineno', None) or 0\n"
  "    text = (getattr(error, 'text', None) or '').strip()\n"
  "    message = getattr(error, 'msg', None) or str(error)\n"
  "    sys.stdout.write('%d\\n%s\\n%s\\n' % (line, message, text))\n"
  "    sys.exit(3)\n";

constexpr int NotValidStatus = 3;
}

pvScriptCompilation pvCompileScript(const std::string& scriptPath)
{
  pvScriptCompilation compilation;
  const pvJob job =
    pvJob::start(pvHostCommand("python3 -I -c", { CompileProgram, scriptPath }), pvJob::Capture::Output);
  job.wait();
  const pvJobResult result = job.result();
  if (result.exitStatus == 0)
  {
    compilation.checked = true;
    compilation.valid = true;
    return compilation;
  }
  if (result.exitStatus != NotValidStatus)
  {
    return compilation;
  }
  compilation.checked = true;
  const std::string& output = result.output;
  const std::size_t first = output.find('\n');
  const std::size_t second = first == std::string::npos ? first : output.find('\n', first + 1);
  compilation.line = static_cast<int>(pvLeadingNumber(output.substr(0, first)));
  if (first != std::string::npos)
  {
    compilation.message = output.substr(first + 1, second - first - 1);
  }
  if (second != std::string::npos)
  {
    compilation.lineText = output.substr(second + 1);
    while (!compilation.lineText.empty() && compilation.lineText.back() == '\n')
    {
      compilation.lineText.pop_back();
    }
  }
  return compilation;
}

pvRunLaunch pvJudgeRunLaunch(
  bool endedInWait, const pvJobResult& result, long long logSizeBefore, long long logSizeNow)
{
  if (!endedInWait)
  {
    return pvRunLaunch::Running;
  }
  if (result.exitStatus == 0)
  {
    // A run writes its options to the log before anything else: one that
    // ended at once without a line there has not run.
    return logSizeNow > logSizeBefore && logSizeNow > 0 ? pvRunLaunch::RanToEnd
                                                        : pvRunLaunch::NoOutput;
  }
  // The shell gives 128 + n for a command that signal n ended. The client
  // passes on what it can to its container, but a client killed outright
  // leaves the container running and writing the log.
  if (result.started && !result.cancelled && result.exitStatus > 128 &&
    result.exitStatus < 128 + 65)
  {
    return pvRunLaunch::ClientSignalled;
  }
  return pvRunLaunch::Refused;
}

int pvClientSignal(const pvJobResult& result)
{
  return result.exitStatus - 128;
}
