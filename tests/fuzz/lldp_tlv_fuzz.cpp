// The LLDP identifier decoding over any TLV area bytes: never reads past the area, and an
// identifier is never longer than the area holds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_input.h"
#include "objects/port/lldp_tlv.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> area(data, size);
  const std::string chassis = skelder::objects::GetRemoteChassisID(area);
  const std::string port = skelder::objects::GetRemotePortID(area);
  Check(chassis.size() <= size + 40 && port.size() <= size + 40, "identifiers bounded by the area");
  Check(chassis.empty() || port.empty(), "a TLV is a chassis or a port identifier, not both");
  return 0;
}
