#include "storage/settings.h"

#include "platform/ipc_key.h"
#include "storage/library_config.h"

namespace skelder::storage {
namespace {

std::string& ProcessTable() {
  static std::string dir = "/proc";
  return dir;
}

SemaphoreWait& Wait() {
  static SemaphoreWait wait;
  return wait;
}

}  // namespace

key_t db_semkey() { return platform::HostIpcKey(library().db_semkey); }

key_t dbg_semkey() { return platform::HostIpcKey(library().dbg_semkey); }

const std::string& process_table_dir() { return ProcessTable(); }

void set_process_table_dir(std::string dir) { ProcessTable() = std::move(dir); }

const SemaphoreWait& semaphore_wait() { return Wait(); }

void set_semaphore_wait(SemaphoreWait wait) { Wait() = wait; }

}  // namespace skelder::storage
