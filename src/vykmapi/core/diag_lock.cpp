#include "vykmapi/core/diag_lock.h"

#include <fcntl.h>
#include <sys/ipc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/ipc_key.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/md5_key.h"
#include "vykmapi/base/sem_lock.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::size_t kServiceKeySize = 260;

unsigned gDiagWaitMs = kDiagWaitSeconds * 1000;

// System V keys met in this command (since the library was initialised, or since the command
// began in a process that runs several), forgotten when the next command begins.
struct CommandKeys {
  std::vector<key_t> keys;
  bool Has(key_t key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
};

// The keys whose set was refused: within a command another try could only fail again. The
// refusal is met once per command (one failed join, one report), and the callers are answered at
// once after it; the next command tries the key again.
CommandKeys g_refused;
// The keys whose holder outlasted a read's or a change's wait (not a trial's short one): a holder
// past the bound is a self test or an update, so the command's later tries of that lock (a
// caller's own retries among them) are answered at once, as busy, instead of waiting the bound
// out again each time.
CommandKeys g_outwaited;
// The sets this process took and has not given back (a looked-at one included): while it holds
// none, no function of the list holds one, and nothing need be looked for among them.
std::atomic<int> g_sets_held{0};

// What taking a lock's set gave.
enum class Taken {
  kTaken,    // the set is held by this call
  kHeld,     // another holder has it (the set was closed again)
  kRefused,  // the set at the key is not this system's: final
  kFailed,   // the set cannot be made or joined for another reason
};

// Creates or joins the set of `key` and takes it, waiting up to `wait_ms` for another holder
// (`*set` holds it when taken); with `look`, a key that has no set and room for one is only
// looked at.
Taken TakeSet(std::uint32_t key, const char* create_failed, const char* wait_failed, unsigned wait_ms, bool look,
              int* set) {
  const key_t set_key = DiagSetKey(key);
  if (g_refused.Has(set_key)) return Taken::kRefused;
  if (look && set_key != static_cast<key_t>(-1) && skelder::platform::RoomForSemSetAt(set_key, 3)) {
    *set = kLookedDiagSet;
    return Taken::kTaken;
  }
  const unsigned wait = g_outwaited.Has(set_key) ? 0 : wait_ms;
  int waited = 0;
  *set = SemCreateAndWait(set_key, 1, wait, &waited);
  if (*set == -1) {
    const bool refused = errno == EPERM;
    MapiDebugPrint(kLogError, "%s", create_failed);
    if (!refused) return Taken::kFailed;
    g_refused.keys.push_back(set_key);
    return Taken::kRefused;
  }
  if (waited == 0) {
    SemClose(*set);
    *set = -1;
    if (wait > 0 && !look) g_outwaited.keys.push_back(set_key);
    MapiDebugPrint(kLogError, "%s", wait_failed);
    return Taken::kHeld;
  }
  return Taken::kTaken;
}

bool OemTenGig(const AdapterRecord* rec) {
  const bool oem = rec->subsys_vendor_id == skelder::product::kTovarSubsystemVendorId ||
                   rec->subsys_vendor_id == skelder::product::kTovoSubsystemVendorId;
  return oem && rec->info.nic_type == kNicTenGig;
}

// The records of the physical list on the function's PCI domain and bus with its permanent MAC
// text, the function itself included.
int SameMacCount(const AdapterRecord* rec) {
  int count = 0;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (r->pci_domain == rec->pci_domain && r->pci_bus == rec->pci_bus &&
        std::strncmp(r->info.permanent_mac_addr, rec->info.permanent_mac_addr, kMacTextSize) == 0) {
      ++count;
    }
  }
  return count;
}

// Whether this process holds the function's lock itself, or the lock of another function with
// the same MAC (the same key): waiting could only run out.
bool HeldHere(const AdapterRecord* rec) {
  if (rec->hMutex != -1) return true;
  if (g_sets_held.load(std::memory_order_relaxed) == 0) return false;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (r->hMutex != -1 && std::strncmp(r->info.permanent_mac_addr, rec->info.permanent_mac_addr, kMacTextSize) == 0) {
      return true;
    }
  }
  return false;
}

// The duplicate-MAC case of two OEM brands' 10G boards: functions that share one permanent
// MAC on one bus lock by service name instead. kHeld when the case does not apply.
Taken DuplicateMacSet(const AdapterRecord* rec, unsigned wait_ms, bool look, int* set) {
  MapiDebugPrint(kLogError, "OEM ID [0x%X]\n", rec->subsys_vendor_id);
  if (!OemTenGig(rec)) return Taken::kHeld;
  MapiDebugPrint(kLogError, "Entering OEM dupl MAC scenario");
  const int count = SameMacCount(rec);
  MapiDebugPrint(kLogError, "OEM dupl MAC count %d", count);
  if (count <= 1) {
    MapiDebugPrint(kLogError, "OEM duplicate MAC Not found");
    return Taken::kHeld;
  }
  MapiDebugPrint(kLogError, "OEM duplicate MAC Found");
  MapiDebugPrint(kLogError, "InitDiag() SemWait() failed OEM failover mechanism\n");
  char buffer[kServiceKeySize] = {};
  FormatText(buffer, sizeof buffer, "%s", rec->service_name);
  const std::uint32_t key = md5_fold32(buffer, sizeof buffer);
  MapiDebugPrint(kLogError, "OEM buffer [%s] key [%d] name [%s]\n", buffer, static_cast<int>(key), rec->service_name);
  return TakeSet(key, "OEM InitDiag() SemCreate() failed", "OEM InitDiag() SemWait() failed", wait_ms, look, set);
}

// The status of a lock that was not taken: a refused set is answered as a lock that cannot be
// created (nobody retries it), a held or failing one as a lock held elsewhere.
std::uint32_t NotTaken(Taken taken) {
  return taken == Taken::kRefused ? VYKMAPI_CREATE_LOCK_FAILED : VYKMAPI_LOCK_NIC_FAILED;
}

}  // namespace

unsigned DiagWaitMilliseconds() { return gDiagWaitMs; }

void SetDiagWaitForTesting(unsigned milliseconds) { gDiagWaitMs = milliseconds; }

key_t DiagSetKey(std::uint32_t key) { return skelder::platform::HostIpcKey(static_cast<key_t>(key)); }

void ForgetRefusedDiagSets() {
  g_refused.keys.clear();
  g_outwaited.keys.clear();
}

bool DiagKey(const AdapterRecord* rec, std::uint32_t* key, std::uint32_t* status) {
  if (IsEthtoolDriver(rec) != 0) {
    // The whole 20-byte field: the twelve digits and the zero bytes behind them.
    *key = md5_fold32(rec->info.permanent_mac_addr, kMacTextSize);
    return true;
  }
  if (rec->info.nic_type != kNicLegacyGigabit) {
    MapiDebugPrint(kLogError, "InitDiag() return VYKMAPI_NOT_SUPPORTED_NIC");
    *status = VYKMAPI_NOT_SUPPORTED_NIC;
    return false;
  }
  if (!IsGallnicDriver(rec)) {
    MapiDebugPrint(kLogError, "InitDiag() return VYKMAPI_NOT_SUPPORTED_DRV");
    *status = VYKMAPI_NOT_SUPPORTED_DRV;
    return false;
  }
  const std::string path = skelder::platform::HostPath(std::string("/proc/net/nicinfo/") + rec->service_name + ".info");
  key_t k = ::ftok(path.c_str(), rec->service_name[3]);
  if (k == -1) {
    MapiDebugPrint(kLogError, "InitDiag() ftok() failed(%s)", std::strerror(errno));
    *status = VYKMAPI_LOCK_NIC_FAILED;
    return false;
  }
  *key = static_cast<std::uint32_t>(k);
  return true;
}

std::uint32_t TakeDiagSet(const AdapterRecord* rec, int* set, unsigned wait_ms, bool look) {
  std::uint32_t key = 0;
  std::uint32_t status = VYKMAPI_OK;
  if (!DiagKey(rec, &key, &status)) return status;
  // Twins that share a MAC share its set: a twin holds it, and the service name's set is the one
  // waited for. Any other function waits for the MAC's set, unless this process holds it.
  const bool twins = OemTenGig(rec) && SameMacCount(rec) > 1;
  const bool here = HeldHere(rec);
  Taken taken = TakeSet(key, "InitDiag() SemCreate() failed", "InitDiag() SemWait() failed",
                        twins || here ? 0 : wait_ms, look, set);
  if (taken == Taken::kHeld) taken = DuplicateMacSet(rec, twins && rec->hMutex == -1 ? wait_ms : 0, look, set);
  if (taken != Taken::kTaken) return NotTaken(taken);
  g_sets_held.fetch_add(1, std::memory_order_relaxed);
  return VYKMAPI_OK;
}

void ReleaseDiagSet(int set) {
  if (set != kLookedDiagSet) SemPostAndClose(set);
  g_sets_held.fetch_sub(1, std::memory_order_relaxed);
}

std::uint32_t UnInitDiag(AdapterRecord* rec) {
  if (rec->hMutex != -1) {
    MapiDebugPrint(kLogInfo, "UnInitDiag(): call SemClose(), hMutex = 0x%x", static_cast<unsigned>(rec->hMutex));
    ReleaseDiagSet(rec->hMutex);
    rec->hMutex = -1;
  }
  if (rec->diag_fd >= 0) skelder::platform::Close(rec->diag_fd);
  rec->diag_fd = -1;
  MapiDebugPrint(kLogInfo, "UnInitDiag() return VYKMAPI_OK (%s)\r\n", rec->info.title);
  return VYKMAPI_OK;
}
