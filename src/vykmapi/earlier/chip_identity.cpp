#include "vykmapi/earlier/chip_identity.h"

#include <linux/mii.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstring>

#include "platform/product_data.h"
#include "platform/sys.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/native/vyk_native.h"
#include "vykmapi/vykmapi.h"

int IsKolvanTzraBoard(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig || rec->vendor_id != skelder::product::kMakerVendorId) return 0;
  for (const skelder::product::SubsystemIds& board : skelder::product::kKolvanTzraBoards) {
    if (rec->subsys_id == board.subsystem_id) return 1;
  }
  return 0;
}

void ReadNUXXVbdDrvInfo(AdapterRecord* rec) {
  NativeFunctionInfo fi{};
  if (vyk_native_get_function_info(rec->service_name, &fi) != 0) return;
  struct Code {
    std::uint32_t from;
    std::uint32_t to;
  };
  constexpr Code kSpeeds[] = {{1, 25}, {2, 50}, {3, 80}};  // 2.5, 5 and 8 GT/s
  constexpr Code kWidths[] = {{1, 3}, {2, 4}, {4, 5}, {8, 6}, {16, 8}, {32, 9}};
  rec->pcie_link_speed = 0;
  for (const Code& c : kSpeeds) {
    if (c.from == fi.pcie_link_speed) rec->pcie_link_speed = c.to;
  }
  rec->pcie_link_width = fi.pcie_link_width;  // a lane count the table does not list, as it is
  for (const Code& c : kWidths) {
    if (c.from == fi.pcie_link_width) rec->pcie_link_width = c.to;
  }
}
