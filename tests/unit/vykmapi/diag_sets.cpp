/*
 * Walks the library's list of physical functions, leaves diagnostic mode on each record first,
 * then deletes the semaphore set under its key where both key and set are found.
 */
#include "diag_sets.h"

#include <sys/ipc.h>
#include <sys/sem.h>

#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/library_state.h"

namespace skelder::testing {

void ForgetLibraryDiagSets() {
  for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    UnInitDiag(r);
    std::uint32_t key = 0;
    std::uint32_t status = 0;
    if (DiagKey(r, &key, &status)) {
      int set = ::semget(static_cast<key_t>(key), 0, 0);
      if (set >= 0) ::semctl(set, 0, IPC_RMID);
    }
  }
}

}  // namespace skelder::testing
