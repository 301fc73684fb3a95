#include "vykmapi/core/iscsi_boot_table.h"

#include <cstddef>
#include <cstdint>

#include "runtime/byte_order.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/iscsi_boot_flags.h"

namespace {

// The largest table the scan of the BIOS area can hand over.
constexpr std::size_t kMaxTableSize = 0x10000;

}  // namespace

void SetIscsiBootFlagsForDevice(AdapterRecord* rec) {
  rec->supported_flag &= ~kBootFlags;
  if (pelmapi.ibft_loc == nullptr) {
    MapiDebugPrint(kLogDiag, "Unable to locate iBFT region\n");
    return;
  }
  const auto* table = static_cast<const std::uint8_t*>(pelmapi.ibft_loc);
  std::size_t length = skelder::runtime::Le32(table + 4);
  if (length > kMaxTableSize) length = kMaxTableSize;
  rec->supported_flag |= BootFlagsFromTable(table, length, rec->iscsi_mac_addr + 2);  // the MAC in bytes 2 to 7
}
