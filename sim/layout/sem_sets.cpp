// The System V sets the description plants at the system's keys ("sem_sets"): made after the
// files, each at its key moved by the host folder, and removed again by `skelder-simhost clean`.

#include <sys/ipc.h>
#include <sys/sem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ipc_key.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

key_t MovedKey(const Host& host, const SemSetDescription& set) {
  return platform::HostIpcKeyOf(host.root, static_cast<key_t>(set.key));
}

std::string KeyText(const SemSetDescription& set) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", set.key);
  return text;
}

}  // namespace

void RemoveSemSets(const Host& host) {
  for (const SemSetDescription& set : host.sem_sets) {
    const int id = ::semget(MovedKey(host, set), 0, 0);
    if (id >= 0) ::semctl(id, 0, IPC_RMID);
  }
}

bool PlantSemSets(const Host& host, std::string* error) {
  // A set a build of this folder made before goes first.
  RemoveSemSets(host);
  for (const SemSetDescription& set : host.sem_sets) {
    const int id = ::semget(MovedKey(host, set), static_cast<int>(set.semaphores),
                            IPC_CREAT | IPC_EXCL | static_cast<int>(set.mode));
    sembuf first{0, 1, 0};
    if (id < 0 || ::semop(id, &first, 1) != 0) {
      *error = "semaphore set at key " + KeyText(set) + ": " + std::strerror(errno);
      if (id >= 0) ::semctl(id, 0, IPC_RMID);
      return false;
    }
  }
  return true;
}

}  // namespace skelder::sim
