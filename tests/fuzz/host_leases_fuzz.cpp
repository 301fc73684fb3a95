// The host's network tables and lease files with any content: /proc/net/if_inet6,
// /proc/net/ipv6_route, the DHCPv6 client's leases, a dhclient lease file and a dhcpcd file,
// read for interface "vmk1" and address 10.0.0.5.
//
// Input: if_inet6 NUL ipv6_route NUL client6.leases NUL dhclient leases NUL dhcpcd info.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "vykmapi/host/host_address.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::PrivateHostRoot();
  skelder::fuzz::Pieces pieces(data, size);
  for (const char* path : {"/proc/net/if_inet6", "/proc/net/ipv6_route", "/var/lib/dhcpv6/client6.leases",
                           "/var/lib/dhcp/dhclient-vmk1.leases"}) {
    skelder::fuzz::WriteHostFile(path, pieces.Next());
  }
  skelder::fuzz::WriteHostFile("/var/lib/dhcpcd/dhcpcd-vmk1.info", pieces.Rest());

  IPV6_ADDR_INFO address;
  std::memset(&address, 0xAB, sizeof address);
  const int rc = GetBestIPv6Addr("vmk1", &address);
  std::uint32_t found;
  std::memcpy(&found, &address, sizeof found);
  Check(rc == 0 || rc == -1, "the address lookup answers 0 or -1");
  Check(found == (rc == 0 ? 1u : 0u), "found only with an answer of 0");
  IPV6_GATEWAY_INFO gateway;
  const int grc = GetGatewayAddr6("vmk1", &gateway, &address);
  std::memcpy(&found, &gateway, sizeof found);
  Check(found == (grc == 0 ? 1u : 0u), "a gateway only with an answer of 0");
  const int dhcp = IsUsingDHCP("vmk1", "10.0.0.5");
  Check(dhcp == 0 || dhcp == 1, "the lease test answers 0 or 1");
  return 0;
}
