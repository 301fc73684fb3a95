// The host's network tables and lease files, from the functions' addresses, routes and leases:
// /proc/net/if_inet6, /proc/net/ipv6_route, the DHCPv6 client's leases, one dhclient or dhcpcd
// lease file per interface with a DHCP lease, and /etc/nvme/hostnqn. Each is written only when
// the description gives something for it.

#include <arpa/inet.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "sim/bytes.h"
#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

std::string AddressText(int family, const void* address) {
  char text[INET6_ADDRSTRLEN] = "";
  ::inet_ntop(family, address, text, sizeof text);
  return text;
}

// dhclient's "expire" value: weekday, date and time in UTC.
std::string ExpireText(std::int64_t when) {
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm tm{};
  // This text stays only when gmtime_r cannot convert the time; otherwise 86400, for example,
  // gives "5 1970/01/02 00:00:00".
  char text[64] = "0 1970/01/01 00:00:00";
  if (::gmtime_r(&t, &tm) != nullptr) std::strftime(text, sizeof text, "%w %Y/%m/%d %H:%M:%S", &tm);
  return text;
}

}  // namespace

void LayOutNetworkFiles(const Host& host, HostWriter& out) {
  std::string addresses, routes, leases6;
  char line[256];
  unsigned index = 0;
  for (const Function* fn : host.functions) {
    if (fn->interface.empty()) continue;
    // Functions without an interface are skipped before the count, so indexes run from 1 without
    // gaps, in the order of host.functions.
    ++index;
    const char* name = fn->interface.c_str();
    for (const Ipv6Address& a : fn->ipv6) {
      // Numbers are hexadecimal and the name is padded to eight: a /64 address of the third
      // interface has "03 40" after the address digits.
      std::snprintf(line, sizeof line, "%s %02x %02x %02x %02x %8s\n", HexText(a.address).c_str(), index & 0xFF, a.prefix,
                    a.scope, a.flags, name);
      addresses += line;
      // An address without a lease still stands in if_inet6; only leased ones get a block in the
      // DHCPv6 file.
      if (!a.leased) continue;
      leases6 += "lease " + AddressText(AF_INET6, a.address.data()) + "/" + std::to_string(a.prefix) + " {\n";
      leases6 += "    start date: " + std::to_string(a.lease_start) + "\n";
      leases6 += "    RebindTime: " + std::to_string(a.rebind_time) + "\n";
      leases6 += "    ValidLifeTime: " + std::to_string(a.valid_lifetime) + "\n";
      leases6 += "    PreferredLifeTime: " + std::to_string(a.preferred_lifetime) + "\n}\n";
    }
    for (const Ipv6Route& r : fn->extras->ipv6_routes) {
      // The zero source and its prefix 00 stand for any source; after the metric come a fixed
      // reference count of 1 and use count of 0.
      std::snprintf(line, sizeof line, "%s %02x %s %02x %s %08x %08x %08x %08x %8s\n", HexText(r.destination).c_str(),
                    r.prefix, std::string(32, '0').c_str(), 0, HexText(r.next_hop).c_str(), r.metric, 1, 0, r.flags, name);
      routes += line;
    }
    // One of the two clients' files is written, never both, and either takes the address from
    // fn->ipv4 rather than from the lease.
    if (const DhcpLease& dhcp = fn->extras->dhcp; dhcp.present && dhcp.dhcpcd) {
      out.File("/var/lib/dhcpcd/dhcpcd-" + fn->interface + ".info",
               "INTERFACE='" + fn->interface + "'\nIPADDR='" + AddressText(AF_INET, fn->ipv4.address.data()) + "'\nLEASETIME='" +
                   std::to_string(dhcp.lease_time) + "'\nLEASEDFROM='" + std::to_string(dhcp.leased_from) + "'\n");
    } else if (dhcp.present) {
      out.File("/var/lib/dhcp/dhclient-" + fn->interface + ".leases",
               "lease {\n  interface \"" + fn->interface + "\";\n  fixed-address " + AddressText(AF_INET, fn->ipv4.address.data()) +
                   ";\n  expire " + ExpireText(dhcp.expire) + ";\n}\n");
    }
  }
  // These tables gather the lines of all interfaces and are written once after the loop, because a
  // second File call on the same path would replace the first one's text.
  if (!addresses.empty()) out.File("/proc/net/if_inet6", addresses);
  if (!routes.empty()) out.File("/proc/net/ipv6_route", routes);
  if (!leases6.empty()) out.File("/var/lib/dhcpv6/client6.leases", leases6);
  if (!host.facts.nqn.empty()) out.File("/etc/nvme/hostnqn", host.facts.nqn + "\n");
}

}  // namespace skelder::sim
