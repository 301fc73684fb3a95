#include "vykmapi/core/chip_hold.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/sem_lock.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/core/md5_key.h"
#include "vykmapi/vykmapi.h"

namespace {

// One chip this command has met.
struct Held {
  std::uint32_t domain;
  std::uint32_t bus;
  std::uint32_t device;
  int set;     // -1: none (not yet had, or cannot be had in this command)
  int amount;  // what this process has taken of the count: 0, 1 (shared) or kChipReaders (alone)
  bool unheld; // the set cannot be had: the command goes on without the hold
};

struct Holds {
  pid_t owner = 0;  // a child of a fork has none of its parent's holds (nor their undo)
  int changes = 0;
  std::vector<Held> chips;
};

Holds& State() {
  static Holds holds;
  const pid_t me = ::getpid();
  if (holds.owner != me) {
    holds.owner = me;
    holds.changes = 0;
    holds.chips.clear();
  }
  return holds;
}

Held& Find(std::uint32_t domain, std::uint32_t bus, std::uint32_t device) {
  std::vector<Held>& chips = State().chips;
  for (Held& h : chips) {
    if (h.domain == domain && h.bus == bus && h.device == device) return h;
  }
  chips.push_back({domain, bus, device, -1, 0, false});
  return chips.back();
}

// Whether this process holds any function in diagnostic mode.
bool HoldsAFunction() {
  LibraryLock lock;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (r->hMutex != -1) return true;
  }
  return false;
}

void GiveBack(Held& h) {
  if (h.amount > 0) SemTimedOperation(h.set, h.amount, 0);
  h.amount = 0;
}

}  // namespace

key_t ChipHoldKey(std::uint32_t domain, std::uint32_t bus, std::uint32_t device) {
  char text[64] = {};
  FormatText(text, sizeof text, "chip %04x:%02x:%02x", domain, bus, device);
  return DiagSetKey(md5_fold32(text, sizeof text));
}

std::uint32_t HoldChip(std::uint32_t domain, std::uint32_t bus, std::uint32_t device) {
  Holds& holds = State();
  Held& h = Find(domain, bus, device);
  if (h.unheld) return VYKMAPI_OK;
  const bool alone = holds.changes > 0 && h.amount < kChipReaders && !HoldsAFunction();
  const int want = alone ? kChipReaders : 1;
  if (h.amount >= want) return VYKMAPI_OK;
  const unsigned wait = DiagWaitMilliseconds();
  if (h.set == -1) {
    int taken = 0;
    h.set = SemCreateAndWait(ChipHoldKey(h.domain, h.bus, h.device), kChipReaders, wait, &taken, want);
    if (h.set == -1) {
      MapiDebugPrint(kLogError, "HoldChip() %04x:%02x:%02x no hold (%s)", h.domain, h.bus, h.device,
                     std::strerror(errno));
      h.unheld = true;
      return VYKMAPI_OK;
    }
    if (taken != 0) {
      h.amount = want;
      return VYKMAPI_OK;
    }
  } else {
    // A shared hold is given up before the whole chip is waited for (see chip_hold.h).
    GiveBack(h);
    if (SemTimedOperation(h.set, -want, wait) != 0) {
      h.amount = want;
      return VYKMAPI_OK;
    }
  }
  MapiDebugPrint(kLogError, "HoldChip() %04x:%02x:%02x held by another process", h.domain, h.bus, h.device);
  return VYKMAPI_LOCK_NIC_FAILED;
}

void EnterChipChange() { ++State().changes; }

void LeaveChipChange() {
  Holds& holds = State();
  if (holds.changes == 0 || --holds.changes > 0) return;
  for (Held& h : holds.chips) {
    if (h.amount == kChipReaders) GiveBack(h);
  }
}

void ReleaseChipHolds() {
  Holds& holds = State();
  for (Held& h : holds.chips) {
    if (h.set == -1) continue;
    if (h.amount > 0) {
      SemPostAndClose(h.set, h.amount);
    } else {
      SemClose(h.set);
    }
  }
  holds.chips.clear();
}
