// A function's network view of the host: its IPv6 addresses (with DHCPv6 leases), its IPv6
// routes and the DHCP client's lease of its IPv4 address.

#include <arpa/inet.h>

#include <string>

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {
namespace {

std::array<std::uint8_t, 16> ReadIpv6(ObjectReader& r, const char* key, std::optional<std::string> fallback) {
  std::string text = r.String(key, fallback);
  std::array<std::uint8_t, 16> out{};
  if (::inet_pton(AF_INET6, text.c_str(), out.data()) != 1) r.Fail(key, "\"" + text + "\" is not an IPv6 address");
  return out;
}

std::uint8_t ReadScope(ObjectReader& r) {
  static const std::pair<const char*, std::uint8_t> kScopes[] = {
      {"global", 0}, {"host", 0x10}, {"link", 0x20}, {"site", 0x40}};
  if (const Document* v = r.Value("scope"); v != nullptr && v->is_string()) {
    for (const auto& [word, scope] : kScopes) {
      if (v->get<std::string>() == word) return scope;
    }
  }
  return r.U8("scope", 0);
}

template <typename Parse>
void ForEachObject(ObjectReader& r, const char* key, Parse parse) {
  const Document* list = r.Array(key);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], r.PathOf(key) + "[" + std::to_string(i) + "]");
    parse(item);
    item.Finish();
  }
}

}  // namespace

void ParseFunctionNetwork(ObjectReader& r, Function& fn) {
  for (const char* key : {"ipv6", "ipv6_routes", "dhcp"}) {
    if (r.Has(key) && fn.interface.empty()) r.Fail(key, "needs an \"interface\"");
  }
  if (r.Has("dhcp") && !fn.ipv4.present) r.Fail("dhcp", "needs an \"ipv4\" address");
  ForEachObject(r, "ipv6", [&](ObjectReader& a) {
    Ipv6Address address;
    address.address = ReadIpv6(a, "address", std::nullopt);
    address.prefix = a.U8("prefix", 64);
    if (address.prefix > 128) a.Fail("prefix", "must be 128 or less");
    address.scope = ReadScope(a);
    address.flags = a.U8("flags", 0x80);
    if (std::optional<ObjectReader> lease = a.Object("lease")) {
      address.leased = true;
      address.lease_start = lease->I64("start");
      address.valid_lifetime = lease->U32("valid", 0);
      address.preferred_lifetime = lease->U32("preferred", 0);
      address.rebind_time = lease->U32("rebind", 0);
      lease->Finish();
    }
    fn.ipv6.push_back(address);
  });
  ForEachObject(r, "ipv6_routes", [&](ObjectReader& a) {
    Ipv6Route route;
    route.destination = ReadIpv6(a, "destination", "::");
    route.prefix = a.U8("prefix", 0);
    if (route.prefix > 128) a.Fail("prefix", "must be 128 or less");
    route.next_hop = ReadIpv6(a, "next_hop", std::nullopt);
    route.metric = a.U32("metric", route.metric);
    route.flags = a.U32("flags", route.flags);
    fn.extras.Make().ipv6_routes.push_back(route);
  });
  if (std::optional<ObjectReader> d = r.Object("dhcp")) {
    DhcpLease& dhcp = fn.extras.Make().dhcp;
    dhcp.present = true;
    dhcp.dhcpcd = d->Word("client", {"dhclient", "dhcpcd"}, "dhclient") == "dhcpcd";
    if (dhcp.dhcpcd) {
      dhcp.leased_from = d->Unsigned("leased_from", INT64_MAX, std::nullopt);
      dhcp.lease_time = d->Unsigned("lease_time", INT64_MAX, std::nullopt);
    } else {
      dhcp.expire = d->I64("expire");
    }
    d->Finish();
  }
}

}  // namespace skelder::sim
