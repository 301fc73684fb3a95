// The host's network tables with any content: the IPv4 route table (/proc/net/route), the VLAN
// table (/proc/net/vlan/config) and an interface's configuration file, read for interface
// "vmk1". Each answer is 0 or 1; a table line naming another interface never counts.
//
// Input: route table NUL VLAN table NUL ifcfg-vmk1.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/host/host_checks.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string route = pieces.Next();
  const std::string vlan = pieces.Next();
  skelder::fuzz::WriteHostFile("/proc/net/route", route);
  skelder::fuzz::WriteHostFile("/proc/net/vlan/config", vlan);
  skelder::fuzz::WriteHostFile("/etc/sysconfig/network-scripts/ifcfg-vmk1", pieces.Rest());
  const int gateway = checkGatewayRoute("vmk1");
  const int vnic = isVnic("vmk1");
  const int dhcp = IsDHCP("vmk1");
  Check(gateway == 0 || gateway == 1, "the gateway test answers 0 or 1");
  Check(vnic == 0 || vnic == 1, "the VLAN test answers 0 or 1");
  Check(dhcp == 0 || dhcp == 1, "the DHCP test answers 0 or 1");
  Check(gateway == 0 || route.find("vmk1") != std::string::npos, "a gateway only on a line of the interface");
  Check(vnic == 0 || vlan.find("vmk1") != std::string::npos, "a VLAN only on a line of the interface");
  return 0;
}
