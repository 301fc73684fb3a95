#include "vykmapi/host/iscsi_boot_flags.h"

#include <cstring>

#include "runtime/byte_order.h"

namespace {

constexpr std::size_t kControlOffset = 48;
constexpr std::size_t kNicOffsets[] = {kControlOffset + 10, kControlOffset + 14};
constexpr std::size_t kNicMacOffset = 90;

using skelder::runtime::Le16;
using skelder::runtime::Le32;

}  // namespace

std::uint32_t BootFlagsFromTable(const std::uint8_t* table, std::size_t size, const std::uint8_t mac[6]) {
  if (table == nullptr || size < kControlOffset + 16) return 0;
  std::size_t length = Le32(table + 4);
  if (length > size) length = size;
  for (std::size_t at : kNicOffsets) {
    if (at + 2 > length) continue;
    std::size_t nic = Le16(table + at);
    if (nic == 0 || nic + kNicMacOffset + 6 > length) continue;
    if (std::memcmp(table + nic + kNicMacOffset, mac, 6) != 0) continue;
    std::uint32_t flags = kBootDevice;
    if (std::memcmp(table, "iBFT", 4) == 0) flags |= kBootTableIbft;
    if (std::memcmp(table, "BIFT", 4) == 0) flags |= kBootTableBift;
    if (std::memcmp(table, "fBFT", 4) == 0) flags |= kBootTableFbft;
    return flags;
  }
  return 0;
}
