#ifndef pvMachineCores_h
#define pvMachineCores_h

/// The cores this process may run on (what `nproc` prints): MPI places one
/// rank per core, and ranks beyond them busy-wait for each other.
int pvMachineCores();

#endif
