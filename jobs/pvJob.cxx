#include "jobs/pvJob.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct pvJob::State
{
  std::mutex Lock;
  std::condition_variable Ended;
  pid_t Pid = 0;
  bool HasEnded = true;
  bool Cancelled = false;
  int ExitStatus = -1;
  // The unnamed file that holds the captured streams; -1 without capture.
  int OutputFd = -1;

  ~State()
  {
    if (this->OutputFd >= 0)
    {
      ::close(this->OutputFd);
    }
  }

  std::string capturedOutput() const
  {
    std::string text;
    if (this->OutputFd < 0)
    {
      return text;
    }
    char buffer[65536];
    off_t offset = 0;
    for (;;)
    {
      const ssize_t n = ::pread(this->OutputFd, buffer, sizeof buffer, offset);
      if (n > 0)
      {
        text.append(buffer, static_cast<size_t>(n));
        offset += n;
      }
      else if (n == 0 || errno != EINTR)
      {
        break;
      }
    }
    return text;
  }
};

namespace
{
int openUnnamedFile()
{
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/pvPellunor-job-XXXXXX";
  int fd = ::mkostemp(&pattern[0], O_CLOEXEC | O_APPEND);
  if (fd < 0 && pattern.compare(0, 5, "/tmp/") != 0)
  {
    pattern = "/tmp/pvPellunor-job-XXXXXX";
    fd = ::mkostemp(&pattern[0], O_CLOEXEC | O_APPEND);
  }
  if (fd >= 0)
  {
    // Unnamed from the start: nothing is left behind, whoever ends first.
    ::unlink(pattern.c_str());
  }
  return fd;
}

int statusOf(int waitStatus)
{
  if (WIFEXITED(waitStatus))
  {
    return WEXITSTATUS(waitStatus);
  }
  if (WIFSIGNALED(waitStatus))
  {
    return 128 + WTERMSIG(waitStatus);
  }
  return -1;
}

// Whether any process of the group still runs. Zombies do not count: one
// that an init without reaping keeps around has ended all the same.
bool groupRuns(pid_t group)
{
  DIR* proc = ::opendir("/proc");
  if (!proc)
  {
    return ::kill(-group, 0) == 0;
  }
  bool runs = false;
  while (dirent* entry = ::readdir(proc))
  {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
    {
      continue;
    }
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string fields((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // pid (command) state ppid pgrp ...; the command may hold blanks.
    const size_t close = fields.rfind(')');
    if (close == std::string::npos)
    {
      continue;
    }
    std::istringstream rest(fields.substr(close + 1));
    char state = 0;
    long parent = 0, processGroup = 0;
    if (rest >> state >> parent >> processGroup && processGroup == group && state != 'Z' &&
      state != 'X')
    {
      runs = true;
      break;
    }
  }
  ::closedir(proc);
  return runs;
}

void watch(std::shared_ptr<pvJob::State> state, pid_t pid)
{
  int waitStatus = 0;
  pid_t waited;
  do
  {
    waited = ::waitpid(pid, &waitStatus, 0);
  } while (waited < 0 && errno == EINTR);
  std::lock_guard<std::mutex> lock(state->Lock);
  // ECHILD: someone set SIGCHLD to be ignored and the kernel reaped it.
  state->ExitStatus = waited == pid ? statusOf(waitStatus) : -1;
  state->HasEnded = true;
  state->Ended.notify_all();
}
}

//-----------------------------------------------------------------------------
pvJob::pvJob()
  : Shared(std::make_shared<State>())
{
}

//-----------------------------------------------------------------------------
bool pvIsClientMpiVariable(const std::string& entry)
{
  const std::string name = entry.substr(0, entry.find('='));
  auto startsWith = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  return startsWith("PMIX_") || startsWith("OMPI_MCA_orte_") || startsWith("OMPI_COMM_WORLD_") ||
    name == "OMPI_MCA_ess" || name == "OMPI_MCA_pmix" || name == "OMPI_APP_CTX_NUM_PROCS" ||
    name == "OMPI_ARGV" || name == "OMPI_COMMAND" || name == "OMPI_UNIVERSE_SIZE" ||
    name == "OMPI_NUM_APP_CTX" || name == "OMPI_FIRST_RANKS" || name == "OMPI_FILE_LOCATION" ||
    name == "OMPI_MCA_initial_wdir";
}

//-----------------------------------------------------------------------------
pvJob pvJob::start(const std::string& commandLine, Capture capture)
{
  pvJob job;
  State& state = *job.Shared;
  if (capture != Capture::Nothing)
  {
    state.OutputFd = openUnnamedFile();
  }

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (capture == Capture::ErrorsDiscardOutput)
  {
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (state.OutputFd >= 0)
  {
    if (capture == Capture::Output)
    {
      posix_spawn_file_actions_adddup2(&files, state.OutputFd, STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&files, state.OutputFd, STDERR_FILENO);
  }

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The job's shell gets the signal dispositions a shell expects: what the
  // client ignores or blocks (SIGPIPE, say) would change how pipelines end.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : { SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU,
         SIGUSR1, SIGUSR2, SIGALRM })
  {
    sigaddset(&defaults, sig);
  }
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(
    &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string shell = "/bin/sh", option = "-c", line = commandLine;
  char* argv[] = { &shell[0], &option[0], &line[0], nullptr };
  // The client runs as an MPI process of its own (Open MPI's singleton):
  // what describes that process is no job's, and an mpirun that finds it
  // takes itself for part of the client's MPI job.
  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry)
  {
    if (!pvIsClientMpiVariable(*entry))
    {
      environment.push_back(*entry);
    }
  }
  environment.push_back(nullptr);
  pid_t pid = 0;
  const int failed =
    ::posix_spawn(&pid, "/bin/sh", &files, &attributes, argv, environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0)
  {
    return job;
  }

  state.Pid = pid;
  state.HasEnded = false;
  // The watcher owns a share of the state, so the job may outlive every
  // handle; at quit the process ends without waiting for it.
  std::thread(watch, job.Shared, pid).detach();
  return job;
}

//-----------------------------------------------------------------------------
bool pvJob::started() const
{
  std::lock_guard<std::mutex> lock(this->Shared->Lock);
  return this->Shared->Pid != 0;
}

//-----------------------------------------------------------------------------
bool pvJob::running() const
{
  std::lock_guard<std::mutex> lock(this->Shared->Lock);
  return !this->Shared->HasEnded;
}

//-----------------------------------------------------------------------------
bool pvJob::waitFor(int milliseconds) const
{
  std::unique_lock<std::mutex> lock(this->Shared->Lock);
  return this->Shared->Ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
    [this] { return this->Shared->HasEnded; });
}

//-----------------------------------------------------------------------------
void pvJob::wait() const
{
  std::unique_lock<std::mutex> lock(this->Shared->Lock);
  this->Shared->Ended.wait(lock, [this] { return this->Shared->HasEnded; });
}

//-----------------------------------------------------------------------------
void pvJob::cancel(int graceMilliseconds)
{
  pid_t group = 0;
  {
    std::lock_guard<std::mutex> lock(this->Shared->Lock);
    if (this->Shared->HasEnded)
    {
      return;
    }
    this->Shared->Cancelled = true;
    group = this->Shared->Pid;
  }
  // The whole group must have its say: a container client that is killed
  // before it has passed the signal on leaves its container running.
  ::kill(-group, SIGTERM);
  const auto deadline =
    std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMilliseconds);
  while (std::chrono::steady_clock::now() < deadline && (this->running() || groupRuns(group)))
  {
    this->waitFor(20);
  }
  // What is left goes now. The group id stays taken while any member lives,
  // so this reaches no stranger.
  ::kill(-group, SIGKILL);
  this->wait();
}

//-----------------------------------------------------------------------------
long pvJob::processId() const
{
  std::lock_guard<std::mutex> lock(this->Shared->Lock);
  return static_cast<long>(this->Shared->Pid);
}

//-----------------------------------------------------------------------------
pvJobResult pvJob::result() const
{
  pvJobResult result;
  {
    std::lock_guard<std::mutex> lock(this->Shared->Lock);
    result.started = this->Shared->Pid != 0;
    result.ended = this->Shared->HasEnded;
    result.cancelled = this->Shared->Cancelled;
    result.exitStatus = this->Shared->HasEnded ? this->Shared->ExitStatus : -1;
  }
  result.output = this->Shared->capturedOutput();
  return result;
}

//-----------------------------------------------------------------------------
int pvRunJobToEnd(const std::string& commandLine)
{
  const pvJob job = pvJob::start(commandLine);
  job.wait();
  return job.result().exitStatus;
}

//-----------------------------------------------------------------------------
std::string pvLastLine(const std::string& text)
{
  size_t end = text.size();
  while (end > 0)
  {
    const size_t newline = text.rfind('\n', end - 1);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    if (line.find_first_not_of(" \t\r") != std::string::npos)
    {
      return line;
    }
    if (newline == std::string::npos)
    {
      break;
    }
    end = newline;
  }
  return std::string();
}
