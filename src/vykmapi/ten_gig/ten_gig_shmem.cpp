// 10G readings from the chip and its shared memory: the PCI Express link with the port's flag
// bits, the chip temperature and the current configuration method.

#include <algorithm>
#include <array>
#include <new>
#include <utility>
#include <vector>

#include "vykmapi/base/handle_index.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kPcieLink = 0x20BC;
constexpr std::uint32_t kShmem2Addr[2] = {0xA460, 0xA464};
// The second region: its size word at 0, the temperature and the configuration method.
constexpr std::uint32_t kShmem2ExpectedSize = 556;
constexpr std::uint32_t kTemperature = 212;
constexpr std::uint32_t kConfigMethod = 476;
// supported_flag: the bits cleared, and those copied from the port's first shared-memory word.
constexpr std::uint32_t kClearedFlags = (1u << 4) | (1u << 5) | (1u << 9);
constexpr std::uint32_t kCopiedFlags = 0x7u << 6;

// The PCI Express width code of a lane count; 0 for a count without one.
std::uint32_t WidthCode(std::uint32_t lanes) {
  switch (lanes) {
    case 1: return 3;
    case 2: return 4;
    case 4: return 5;
    case 8: return 6;
    case 16: return 8;
    default: return 0;
  }
}

// A word of the second region at `offset` through `rec`, whose base is read from `base_reg`:
// 0, 98 (logged with `routine`).
std::uint32_t ReadShmem2Word(AdapterRecord* rec, std::uint32_t base_reg, std::uint32_t offset, const char* routine,
                             const char* what, std::uint32_t* value) {
  std::uint32_t base = 0;
  if (ReadSteadyPelrReg(rec, base_reg, &base) == 0 || base == 0) {
    MapiDebugPrint(kLogError, "%s() ReadPelrReg() failed\r\n", routine);
    MapiDebugPrint(kLogError, "Failed to read the sahred Memory Contents\n");
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  std::uint32_t size = 0;
  if (ReadPelrReg(rec, base, &size) == 0) {
    MapiDebugPrint(kLogError, "Failed to read Shmem_region2 Size\n");
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  if (size < kShmem2ExpectedSize) {
    MapiDebugPrint(kLogError, "WARNING !!! \nShared Memory size is less than what expected: %d\n", static_cast<int>(size));
  }
  if (ReadPelrReg(rec, base + offset, value) == 0) {
    MapiDebugPrint(kLogError, "Failed to read %s\n", what);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  return VYKMAPI_OK;
}

bool IsFunctionZeroOf(const AdapterRecord* r, const AdapterRecord* rec) {
  return r->pci_domain == rec->pci_domain && r->pci_bus == rec->pci_bus && r->pci_device == rec->pci_device &&
         r->function_no == 0;
}

// The first function 0 of each chip (PCI domain, bus and device) in the physical chain, in chain
// order, for the temperature of every function of a list: made at the second search while no
// chain changed (the first one walks), as the handle index is, and used under the library lock.
struct FunctionZeroIndex {
  const AdapterRecord* head = nullptr;
  std::uint64_t changes = 0;
  bool searched = false;  // the chain was walked once at `changes`
  bool made = false;
  std::vector<std::pair<std::array<std::uint32_t, 3>, const AdapterRecord*>> by_chip;  // sorted
};

std::array<std::uint32_t, 3> ChipOf(const AdapterRecord* r) { return {r->pci_domain, r->pci_bus, r->pci_device}; }

const AdapterRecord* WalkForFunctionZero(const AdapterRecord* head, const AdapterRecord* rec) {
  for (const AdapterRecord* r = head; r != nullptr; r = r->next) {
    if (IsFunctionZeroOf(r, rec)) return r;
  }
  return nullptr;
}

// Function 0 of the record's chip in the physical chain: the walk's answer (the first record
// there), through the index while it holds.
const AdapterRecord* FindFunctionZero(const AdapterRecord* rec) {
  static FunctionZeroIndex index;
  const AdapterRecord* head = pelmapi.phy_list.head;
  const std::uint64_t now = AdapterChainChanges();
  if (index.head != head || index.changes != now || !index.searched) {
    index = FunctionZeroIndex{head, now, true, false, {}};
    return WalkForFunctionZero(head, rec);
  }
  if (!index.made) {
    for (const AdapterRecord* r = head; r != nullptr; r = r->next) {
      if (r->function_no == 0) index.by_chip.emplace_back(ChipOf(r), r);
    }
    std::stable_sort(index.by_chip.begin(), index.by_chip.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    index.made = true;
  }
  const auto chip = ChipOf(rec);
  const auto it = std::lower_bound(index.by_chip.begin(), index.by_chip.end(), chip,
                                   [](const auto& entry, const auto& c) { return entry.first < c; });
  const AdapterRecord* found = it != index.by_chip.end() && it->first == chip ? it->second : nullptr;
  if (found == nullptr) return WalkForFunctionZero(head, rec);
  // A record whose place changed since the index was made: the index is let go.
  if (!IsFunctionZeroOf(found, rec)) {
    index = FunctionZeroIndex{};
    return WalkForFunctionZero(head, rec);
  }
  return found;
}

// Room for a copy of a record, made only when one is asked for: the room is left as it is until
// then (a record is over a kilobyte and most readings use the function's own).
class RecordCopy {
 public:
  RecordCopy() {}
  ~RecordCopy() {
    if (made_) copy_.~AdapterRecord();
  }
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;

  AdapterRecord* Make(const AdapterRecord& r) {
    if (made_) copy_.~AdapterRecord();
    made_ = false;
    new (&copy_) AdapterRecord(r);
    made_ = true;
    return &copy_;
  }

 private:
  union {
    AdapterRecord copy_;
  };
  bool made_ = false;
};

// Function 0 of the record's adapter, found under the library lock: the record itself when it is
// that function's record in the chain (its caller holds it already), else a copy made in `copy`;
// 0, 39, 51.
std::uint32_t FunctionZero(AdapterRecord* rec, RecordCopy* copy, AdapterRecord** zero) {
  LibraryLock lock;
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "get_curr_temperature() return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  const AdapterRecord* r = FindFunctionZero(rec);
  if (r == nullptr) return VYKMAPI_NIC_NOT_FOUND;
  if (r == rec) {
    *zero = rec;
  } else {
    *zero = copy->Make(*r);
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t ReadVaxbVbdDrvInfo(AdapterRecord* rec) {
  std::uint32_t link = 0;
  if (ReadPelrReg(rec, kPcieLink, &link) == 0) {
    MapiDebugPrint(kLogError, "ReadVaxbVbdDrvInfo() ReadPelrReg() failed(%u)\r\n", 0u);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  MapiDebugPrint(kLogInfo, "ReadVaxbVbdDrvInfo() ReadPelrReg(0x20BC) uVal = 0x%x\r\n", link);
  rec->pcie_link_speed = ((link >> 16) & 0xF) * 25;
  if (const std::uint32_t width = WidthCode((link >> 20) & 0x1F); width != 0) rec->pcie_link_width = width;
  MapiDebugPrint(kLogInfo, "ReadVaxbVbdDrvInfo: pcie_speed = 0x%x, pcie_width = 0x%x\r\n", rec->pcie_link_speed,
                 rec->pcie_link_width);
  // The port's word lies at the shared-memory base the identification has just read.
  std::uint32_t base = 0;
  if (std::uint32_t s = IdentifyTzraPortForLinkStatus(rec, &base)) {
    MapiDebugPrint(kLogError, "ReadVaxbVbdDrvInfo() IdentifyTzraPort() failed(%u)\r\n", s);
    return s;
  }
  rec->supported_flag &= ~kClearedFlags;
  std::uint32_t word = 0;
  const std::uint32_t offset = base + 4 * rec->function_id;
  MapiDebugPrint(kLogInfo, "ReadVaxbVbdDrvInfo() uOffset = 0x%08X, function_id = 0x%x\r\n", offset, rec->function_id);
  if (ReadPelrReg(rec, offset, &word) == 0) {
    MapiDebugPrint(kLogError, "ReadVaxbVbdDrvInfo() ReadPelrReg() failed(%u)\r\n", 0u);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  rec->supported_flag = (rec->supported_flag & ~kCopiedFlags) | (word & kCopiedFlags);
  return VYKMAPI_OK;
}

std::uint32_t get_curr_temperature(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) {
    MapiDebugPrint(kLogError, "get_curr_temperature() is Not Supported on this NIC");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  RecordCopy copy;
  AdapterRecord* zero = nullptr;
  if (std::uint32_t s = FunctionZero(rec, &copy, &zero)) return s;
  std::uint32_t value = 0;
  if (std::uint32_t s =
          ReadShmem2Word(zero, kShmem2Addr[0], kTemperature, "get_curr_temperature", "Current Temperature", &value)) {
    return s;
  }
  rec->temperature = value;
  return VYKMAPI_OK;
}

std::uint32_t get_curr_config_method(AdapterRecord* rec, std::uint32_t* method) {
  if (rec->info.nic_type != kNicTenGig) {
    MapiDebugPrint(kLogError, "get_curr_config_method() is Not Supported on this NIC");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return ReadShmem2Word(rec, kShmem2Addr[rec->function_no & 1], kConfigMethod, "get_curr_config_method",
                        "Current Configuration Method", method);
}
