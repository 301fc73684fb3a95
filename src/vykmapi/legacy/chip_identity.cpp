/*
 * Classifies an adapter record by its IDs, fills in its PCIe link fields from the native driver
 * interface, and answers the port identify and diagnostic entries. The diagnostic entries ignore
 * their arguments and return NotBuilt's answer for their own name. The other routines work on the
 * record passed in and keep no state of their own between calls.
 */
#include "vykmapi/legacy/chip_identity.h"

#include <linux/mii.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstring>

#include "platform/product_data.h"
#include "platform/sys.h"
#include "vykmapi/driver_request.h"
#include "vykmapi/mapi_log.h"
#include "vykmapi/native/vyk_native.h"
#include "vykmapi/not_built.h"
#include "vykmapi/private_cmd.h"
#include "vykmapi/storage_children.h"
#include "vykmapi/vykmapi.h"

// A 1 needs three matches: the 10G type, the maker's vendor ID and a listed subsystem ID. The loop
// compares the subsystem ID alone, so the vendor test before it must stay.
int IsKolvanTzraBoard(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig || rec->vendor_id != skelder::product::kMakerVendorId) return 0;
  for (const skelder::product::SubsystemIds& board : skelder::product::kKolvanTzraBoards) {
    if (rec->subsys_id == board.subsystem_id) return 1;
  }
  return 0;
}

void IsLOMDevice(AdapterRecord* rec) { rec->lom_checked = 1; }

// Only a legacy gigabit record reaches NotBuilt; for another type the call counts as successful
// with nothing done.
std::uint32_t IdentifyKwabPort(AdapterRecord* rec) {
  return rec->info.nic_type == kNicLegacyGigabit ? NotBuilt("IdentifyKwabPort") : VYKMAPI_OK;
}

// When the native query fails, the record keeps its earlier link values.
void ReadNUXXVbdDrvInfo(AdapterRecord* rec) {
  NativeFunctionInfo fi{};
  if (vyk_native_get_function_info(rec->service_name, &fi) != 0) return;
  struct Code {
    std::uint32_t from;
    std::uint32_t to;
  };
  constexpr Code kSpeeds[] = {{1, 25}, {2, 50}, {3, 80}};  // 2.5, 5 and 8 GT/s
  constexpr Code kWidths[] = {{1, 3}, {2, 4}, {4, 5}, {8, 6}, {16, 8}, {32, 9}};
  // A speed code outside the table leaves 0: code 3 gives 80, code 4 gives 0.
  rec->pcie_link_speed = 0;
  for (const Code& c : kSpeeds) {
    if (c.from == fi.pcie_link_speed) rec->pcie_link_speed = c.to;
  }
  rec->pcie_link_width = fi.pcie_link_width;  // a lane count the table does not list, as it is
  // Compares the width as read, not the field being rewritten; otherwise 2 lanes would become 4,
  // match the next entry and end as 5.
  for (const Code& c : kWidths) {
    if (c.from == fi.pcie_link_width) rec->pcie_link_width = c.to;
  }
}

std::uint32_t RuvodiagTestRegisters(AdapterRecord*) { return NotBuilt("RuvodiagTestRegisters"); }
std::uint32_t RuvodiagTestMii(AdapterRecord*) { return NotBuilt("RuvodiagTestMii"); }
std::uint32_t RuvodiagTestIntMemory(AdapterRecord*) { return NotBuilt("RuvodiagTestIntMemory"); }
std::uint32_t RuvodiagTestInterrupt(AdapterRecord*) { return NotBuilt("RuvodiagTestInterrupt"); }
std::uint32_t RuvodiagTestCPU(AdapterRecord*) { return NotBuilt("RuvodiagTestCPU"); }
std::uint32_t RuvodiagTestEEPROM(AdapterRecord*) { return NotBuilt("RuvodiagTestEEPROM"); }
std::uint32_t RuvoDiagTestASF(AdapterRecord*) { return NotBuilt("RuvoDiagTestASF"); }
std::uint32_t RuvodiagTestExtMemory(AdapterRecord*, std::uint32_t) { return NotBuilt("RuvodiagTestExtMemory"); }
std::uint32_t RuvodiagTestLoopBack(AdapterRecord*, std::uint32_t) { return NotBuilt("RuvodiagTestLoopBack"); }
std::uint32_t RuvodiagTestLEDs(AdapterRecord*, std::uint32_t) { return NotBuilt("RuvodiagTestLEDs"); }
std::uint32_t RuvodiagSuspendDrv(AdapterRecord*) { return NotBuilt("RuvodiagSuspendDrv"); }
std::uint32_t RuvodiagResumeDriver(AdapterRecord*) { return NotBuilt("RuvodiagResumeDriver"); }
std::uint32_t ShutdownZKE(AdapterRecord*) { return NotBuilt("ShutdownZKE"); }
std::uint32_t ResetZKE(AdapterRecord*) { return NotBuilt("ResetZKE"); }
