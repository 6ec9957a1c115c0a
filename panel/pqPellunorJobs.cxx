// Running shell command lines: directly on the GUI thread, or as a job on a
// worker of Qt's global thread pool.
#include "pqPellunor.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <cstdlib>

//-----------------------------------------------------------------------------
void pqPellunor::executeSystemCmd(std::string command)
{
  // The exit status says nothing useful about a job inside the container;
  // callers judge a job by the files it leaves behind.
  const int status = std::system(command.c_str());
  static_cast<void>(status);
}

//-----------------------------------------------------------------------------
QFuture<void> pqPellunor::startJob(const std::string& commandLine)
{
  // The task owns its copy of the line and reads no panel state, so a job may
  // outlive the operation (and the future) that started it.
  const std::string line = commandLine;
  return QtConcurrent::run(
    QThreadPool::globalInstance(), [this, line] { this->executeSystemCmd(line); });
}
