/*
 * Counts the cores in the affinity mask first, and falls back to the hardware's count.
 */
#include "jobs/pvMachineCores.h"

#include <sched.h>

#include <thread>

int pvMachineCores()
{
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
  {
    return CPU_COUNT(&allowed);
  }
  const unsigned int cores = std::thread::hardware_concurrency();
  // The standard lets hardware_concurrency return 0 for unknown.
  return cores > 0 ? static_cast<int>(cores) : 1;
}
