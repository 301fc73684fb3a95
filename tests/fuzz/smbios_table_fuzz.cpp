// The SMBIOS walk over any bytes: the input is the scanned area, and the structure table is read
// from the input too, at the table address taken as an offset into it (zeros past its end).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "objects/host/smbios_uuid.h"

namespace {

const std::uint8_t* gData = nullptr;
std::size_t gSize = 0;

std::uint32_t ReadInput(std::uint64_t address, void* buffer, std::uint32_t length) {
  if (buffer == nullptr) return 5;  // as the BIOS entry answers a null buffer
  if (length == 0) return 0;
  std::memset(buffer, 0, length);
  if (address >= gSize) return 106;
  const std::size_t n = std::min<std::size_t>(length, gSize - address);
  std::memcpy(buffer, gData + address, n);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gData = data;
  gSize = size;
  std::uint8_t uuid[16] = {};
  const int found = skelder::objects::ParseSMBIOSForUUID(uuid, data, size, ReadInput);
  skelder::fuzz::Check(found == 0 || found == 1, "found or not");
  return 0;
}
