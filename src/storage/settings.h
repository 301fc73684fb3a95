#pragma once
// Where the library's fixed keys and paths lie on this host, and the few waits it makes. Paths are
// host paths, mapped below the host root when one is set; the semaphore keys are moved by the
// host root likewise (platform/ipc_key.h), so libraries of hosts in different folders never meet.

#include <sys/types.h>

#include <string>

namespace skelder::storage {

key_t db_semkey();
key_t dbg_semkey();

// The real process table that the user count reads ("/proc"); tests point it elsewhere.
const std::string& process_table_dir();
void set_process_table_dir(std::string dir);

// How long a process waits for another process to finish initialising a semaphore set it just
// created: `polls` checks `interval_us` apart.
struct SemaphoreWait {
  unsigned polls = 200;
  unsigned interval_us = 5000;
};
const SemaphoreWait& semaphore_wait();
void set_semaphore_wait(SemaphoreWait wait);

}  // namespace skelder::storage
