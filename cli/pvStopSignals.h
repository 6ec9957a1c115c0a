#ifndef pvStopSignals_h
#define pvStopSignals_h

#include "jobs/pvWaitedJob.h"

/// Holds Ctrl-C (SIGINT), SIGTERM and SIGHUP for the command to take: they
/// are blocked in this thread and in every thread started after it (the
/// jobs' watchers), and the jobs themselves start with none blocked. A
/// command that runs jobs calls this first, so that a stop signal stops its
/// job the way the panel does, rather than ending the program and leaving
/// the job, and its container, running.
void pvHoldStopSignals();

/// The stop signal that has come since the last call; 0 when none has.
int pvTakeStopSignal();

/// Waits for a job as the command line does: says on standard error what
/// runs, and each step the job's log names as it comes; a stop signal
/// cancels the job, as "Cancel" in the panel's progress dialog does.
/// `command` names the command in what it prints ("mesh").
pvJobWaiter pvStoppableWaiter(const char* command);

#endif
