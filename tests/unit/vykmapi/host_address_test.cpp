// The host's view of an interface: the best IPv6 address with its DHCPv6 lease, the IPv6
// gateway, DHCP leases of the IPv4 address, the ESXi version, MAC texts to bytes and the
// key/value file reader.

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "sim/backend/descriptors.h"
#include "sim/bytes.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/host/host_text.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/core/tcpip_info.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

// Paths as the library names them. Put and Remove set the test's root folder in front, so the
// machine's own tables are not touched.
constexpr const char* kInet6 = "/proc/net/if_inet6";
constexpr const char* kRoutes = "/proc/net/ipv6_route";

// Copies the four bytes out instead of casting the pointer, since the blocks are read at byte
// offsets that need not suit a 32-bit access. The offset must leave four bytes inside the block.
std::uint32_t U32At(const void* block, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(block) + offset, sizeof v);
  return v;
}

std::string Address6(const std::uint8_t* bytes) {
  char text[INET6_ADDRSTRLEN];
  // A failed conversion gives "?", which matches no expected address, so the comparison fails
  // instead of a string being built from null.
  return inet_ntop(AF_INET6, bytes, text, sizeof text) != nullptr ? text : "?";
}

// The block is examined as raw bytes, with the kIpv6 constants as offsets into it.
const std::uint8_t* BytesOf(const IPV6_ADDR_INFO& block) { return reinterpret_cast<const std::uint8_t*>(&block); }
std::string Address6Of(const IPV6_ADDR_INFO& block) { return Address6(BytesOf(block) + kIpv6Address); }

// The address must be a valid IPv6 text, because the result of the parse is not looked at. "::1"
// becomes fifteen zero bytes and a 01, written out in hex without the colons.
std::string Hex16(const char* address) {
  std::uint8_t bytes[16];
  inet_pton(AF_INET6, address, bytes);
  return sim::HexText(bytes);
}

// A line of /proc/net/if_inet6 as the kernel writes it.
std::string Inet6(const char* address, int prefix, int scope, int flags, const char* name) {
  // The interface index is fixed at 2, and the numbers are printed in hex: prefix 64, scope 0x20
  // and flags 0x80 give " 02 40 20 80". The name is padded to eight characters, as in the real
  // table.
  char rest[64];
  std::snprintf(rest, sizeof rest, " %02x %02x %02x %02x %8s\n", 2, prefix, scope, flags, name);
  return Hex16(address) + rest;
}

// A line of /proc/net/ipv6_route.
std::string Route(const char* destination, int prefix, const char* next_hop, unsigned flags, const char* device) {
  // The source column is always :: with length 00, and metric, reference count and use count are
  // fixed. Flags 3 mean up (1) plus gateway (2). A line with a short device name takes 150
  // characters, well inside the buffer.
  char line[256];
  std::snprintf(line, sizeof line, "%s %02x %s 00 %s %08x %08x %08x %08x %8s\n", Hex16(destination).c_str(), prefix,
                Hex16("::").c_str(), Hex16(next_hop).c_str(), 1024u, 1u, 0u, flags, device);
  return line;
}

// Starts each test on a host without adapters and without starting the library. The tests lay the
// tables and lease files themselves through Put, which overwrites what an earlier case left at the
// same path.
class HostAddressTest : public VykmapiHostTest {
 protected:
  void SetUp() override {
    VykmapiHostTest::SetUp();
    UseHost(R"({"adapters": []})");
  }
  void Put(const std::string& path, const std::string& text) { WriteFile(root_ + path, text); }
  void Remove(const std::string& path) { ::unlink((root_ + path).c_str()); }

  IPV6_ADDR_INFO Best(const char* interface, int* rc) {
    IPV6_ADDR_INFO block;
    // Filling the block with 0xAB first means that each zero the tests expect has to be written by
    // the call, also when no address is found.
    std::memset(&block, 0xAB, sizeof block);
    *rc = GetBestIPv6Addr(interface, &block);
    return block;
  }
};

// Global scope beats site, and site beats link, whatever the order of the lines. Among equals the
// rule differs: the first global address stays, while a later link address replaces an earlier
// one. Host scope never counts as found.
TEST_F(HostAddressTest, TheBestAddressByScope) {
  const std::string link1 = Inet6("fe80::1", 64, 0x20, 0x80, "vmk1");
  const std::string link2 = Inet6("fe80::2", 64, 0x20, 0x80, "vmk1");
  const std::string global1 = Inet6("2001:db8::1", 64, 0x00, 0x80, "vmk1");
  const std::string global2 = Inet6("2001:db8::2", 48, 0x00, 0x80, "vmk1");
  const std::string site = Inet6("fec0::1", 64, 0x40, 0x80, "vmk1");
  const std::string host = Inet6("::1", 128, 0x10, 0x80, "vmk1");
  // The name begins with "vmk1", so a comparison by prefix would take this line for vmk1.
  const std::string other = Inet6("2001:db8::99", 64, 0x00, 0x80, "vmk10");
  struct Case {
    const char* name;
    std::string table;
    int rc;
    const char* address;
    int prefix;
  } cases[] = {
      {"link then global", link1 + global1, 0, "2001:db8::1", 64},
      {"global then link", global1 + link1, 0, "2001:db8::1", 64},
      {"two global: the first", global1 + global2, 0, "2001:db8::1", 64},
      {"two link: the last", link1 + link2, 0, "fe80::2", 64},
      {"site then global", site + global1, 0, "2001:db8::1", 64},
      {"global then site", global1 + site, 0, "2001:db8::1", 64},
      {"site stays over link", site + link1, 0, "fec0::1", 64},
      {"host scope is not a choice", host + link1, 0, "fe80::1", 64},
      {"only host scope: not found", host, -1, "::1", 128},
      {"vmk10 is not vmk1", other, -1, "::", 0},
      {"damaged lines are passed over",
       "2001:db8::1 02 40 00 80 vmk1\n" + Hex16("2001:db8::7") + " 02 40 00\n" + Hex16("2001:db8::8").substr(0, 30) +
           " 02 40 00 80 vmk1\n" + link2,
       0, "fe80::2", 64},
      {"empty table", "", -1, "::", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kInet6, c.table);
    int rc = 0;
    IPV6_ADDR_INFO block = Best("vmk1", &rc);
    EXPECT_EQ(rc, c.rc);
    // The found word must agree with the return code, because a caller may look at either.
    EXPECT_EQ(U32At(&block, kIpv6Found), c.rc == 0 ? 1u : 0u);
    // Not found does not mean an empty block: with host scope alone the call returns -1, yet ::1
    // and its prefix 128 are filled in. Callers have to check the result before using the address.
    EXPECT_EQ(Address6Of(block), c.address);
    EXPECT_EQ(BytesOf(block)[kIpv6Prefix], c.prefix);
    std::uint16_t family;
    std::memcpy(&family, BytesOf(block) + kIpv6Family, 2);
    // The family stays 0 where no line of the interface was readable, and is AF_INET6 as soon as
    // an address was written, which includes the host-scope case that returns -1.
    EXPECT_EQ(family, std::string(c.address) == "::" ? 0 : AF_INET6);
    EXPECT_EQ(U32At(&block, kIpv6LeaseOrigin), 0u) << "no lease files";
  }
  Remove(kInet6);
  int rc = 0;
  Best("vmk1", &rc);
  EXPECT_EQ(rc, -1) << "no table";
}

// When several bits are set, one of them decides: 0x82 gives 0 although 0x80 alone gives 4, 0x88
// gives 2, and 0x61 gives 1 although 0x20 alone gives 3. A new bit therefore has to be placed in
// the right order among the checks.
TEST_F(HostAddressTest, AddressStateFromTheFlags) {
  struct Case {
    int flags;
    std::uint32_t state;
  } cases[] = {{0x80, 4}, {0x82, 0}, {0x20, 3}, {0x88, 2}, {0x10, 4}, {0x01, 1}, {0x40, 1}, {0x61, 1}, {0x00, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Put(kInet6, Inet6("2001:db8::1", 64, 0, c.flags, "vmk1"));
    int rc = 0;
    IPV6_ADDR_INFO block = Best("vmk1", &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(U32At(&block, kIpv6State), c.state);
  }
  // Flags that set nothing keep the state of the choice they replace.
  Put(kInet6, Inet6("fe80::1", 64, 0x20, 0x20, "vmk1") + Inet6("fe80::2", 64, 0x20, 0x00, "vmk1"));
  // The first line sets state 3 through 0x20. The second replaces the address, being the later
  // link address, but its flags 0x00 write no state, so the 3 remains beside fe80::2.
  int rc = 0;
  IPV6_ADDR_INFO block = Best("vmk1", &rc);
  EXPECT_EQ(Address6Of(block), "fe80::2");
  EXPECT_EQ(U32At(&block, kIpv6State), 3u);
}

TEST_F(HostAddressTest, TheDhcpv6LeaseWithTheLatestStartDate) {
  Put(kInet6, Inet6("2001:db8::5", 64, 0, 0x80, "vmk1"));
  // Builds a closed lease whose rebind and preferred times are the same everywhere. The valid
  // lifetime differs from lease to lease, so its value tells which one was chosen.
  auto lease = [](const char* head, const char* start, const char* valid) {
    return std::string(head) + "\n    start date: " + start + "\n    RebindTime: 3000\n    ValidLifeTime: " + valid +
           "\n    PreferredLifeTime: 1800\n}\n";
  };
  // Address and prefix must both match. The /48 lease and the one for ::6 start later but do not
  // count, and among the others 1700000500 is the latest start, so 9000 is expected. The lease
  // after it starts earlier, so the last one in the file does not simply win.
  Put("/var/lib/dhcpv6/client6.leases", lease("lease 2001:db8::5/64 {", "1700000000", "7200") +
                                            lease("lease 2001:db8::5/64 {", "1700000500", "9000") +
                                            lease("lease 2001:db8::5/64 {", "1600000000", "1111") +
                                            lease("lease 2001:db8::5/48 {", "1800000000", "2222") +
                                            lease("lease 2001:db8::6/64 {", "1800000000", "3333"));
  // Another file of the pattern, and names that are not.
  Put("/var/lib/dhcpv6/client6_leases.old", lease("lease 2001:DB8:0::5/64 {", "1700000400", "4444") +
                                                lease("lease 2001:db8::5/64 {", "99999999999999999999", "5555") +
                                                "lease 2001:db8::5/64 {\n    start date: 1900000000\n");
  // This file and the next hold a matching lease with a later start than any other, so 6666 or
  // 7777 would appear if a dash were accepted in the name or a subfolder were searched.
  Put("/var/lib/dhcpv6/client6-leases", lease("lease 2001:db8::5/64 {", "1900000000", "6666"));
  Put("/var/lib/dhcpv6/old/client6.leases", lease("lease 2001:db8::5/64 {", "1900000000", "7777"));
  int rc = 0;
  IPV6_ADDR_INFO block = Best("vmk1", &rc);
  ASSERT_EQ(rc, 0);
  // In the second file that is read, the start 1700000400 is 100 seconds too early, the
  // twenty-digit start does not fit a number, and the lease starting at 1900000000 is never
  // closed. None of them displaces 9000.
  EXPECT_EQ(U32At(&block, kIpv6ValidLifetime), 9000u);
  EXPECT_EQ(U32At(&block, kIpv6PreferredLifetime), 1800u);
  EXPECT_EQ(U32At(&block, kIpv6RebindTime), 3000u);
  EXPECT_EQ(U32At(&block, kIpv6LeaseOrigin), 3u);
  // Two neighbouring words carry the origin, and a matching lease sets both to 3.
  EXPECT_EQ(U32At(&block, kIpv6LeaseOrigin + 4), 3u);

  // Lifetimes beyond 32 bits are not taken.
  Remove("/var/lib/dhcpv6/client6_leases.old");
  // 4294967296 is 2 to the power 32, one more than the field can hold. The lifetime stays 0
  // instead of being cut, while the lease still counts and sets the origin. The other file had to
  // go first, because its start 1700000400 would beat this one.
  Put("/var/lib/dhcpv6/client6.leases", lease("lease 2001:db8::5/64 {", "1700000000", "4294967296"));
  block = Best("vmk1", &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(U32At(&block, kIpv6ValidLifetime), 0u);
  EXPECT_EQ(U32At(&block, kIpv6LeaseOrigin), 3u);
}

TEST_F(HostAddressTest, PrefixMasking) {
  struct Case {
    int prefix;
    const char* masked;
  } cases[] = {{0, "::"},
               {1, "8000::"},
               {17, "ffff:8000::"},
               {64, "ffff:ffff:ffff:ffff::"},
               {127, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe"},
               {128, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
               {200, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}};
  std::uint8_t all[16];
  // With every input bit set, the output is the mask itself. Prefix 17 keeps two whole bytes and
  // the top bit of the third, giving ffff:8000::, and anything above 128 acts like 128.
  std::memset(all, 0xFF, sizeof all);
  for (const Case& c : cases) {
    std::uint8_t out[16];
    MaskIpv6Prefix(all, static_cast<std::uint8_t>(c.prefix), out);
    EXPECT_EQ(Address6(out), c.masked) << c.prefix;
  }
}

TEST_F(HostAddressTest, TheGatewayWithTheShortestPrefixInsideTheInterfacePrefix) {
  // The interface lies in 2001:db8:0:1::/64, and a next hop must lie in that network to be chosen.
  // The address block is read once and serves all the route tables below.
  Put(kInet6, Inet6("2001:db8:0:1::5", 64, 0, 0x80, "vmk1"));
  struct Case {
    const char* name;
    std::string routes;
    int rc;
    const char* gateway;
  } cases[] = {
      {"default over /64", Route("2001:db8:0:2::", 64, "2001:db8:0:1::1", 3, "vmk1") +
                               Route("::", 0, "2001:db8:0:1::2", 3, "vmk1"),
       0, "2001:db8:0:1::2"},
      {"/64 after default", Route("::", 0, "2001:db8:0:1::2", 3, "vmk1") +
                                Route("2001:db8:0:2::", 64, "2001:db8:0:1::1", 3, "vmk1"),
       0, "2001:db8:0:1::2"},
      {"equally short: the later", Route("::", 0, "2001:db8:0:1::2", 3, "vmk1") +
                                       Route("::", 0, "2001:db8:0:1::3", 3, "vmk1"),
       0, "2001:db8:0:1::3"},
      {"a gateway outside the prefix is never chosen", Route("::", 0, "2001:db8:0:9::1", 3, "vmk1") +
                                                           Route("2001:db8:0:2::", 64, "2001:db8:0:1::1", 3, "vmk1"),
       0, "2001:db8:0:1::1"},
      {"only outside", Route("::", 0, "fe80::1", 3, "vmk1"), -1, "::"},
      {"no gateway flag", Route("::", 0, "2001:db8:0:1::2", 1, "vmk1"), -1, "::"},
      {"another device", Route("::", 0, "2001:db8:0:1::2", 3, "vmk10"), -1, "::"},
      {"damaged line", Route("::", 0, "2001:db8:0:1::2", 3, "vmk1").substr(0, 120) + "\n", -1, "::"},
  };
  int rc = 0;
  IPV6_ADDR_INFO address = Best("vmk1", &rc);
  ASSERT_EQ(rc, 0);
  // Prefix 0 beats 64 in either order, and the later of two equal ones wins. The route through
  // 2001:db8:0:9::1 is shorter but lies outside the network, so the /64 route is taken. The
  // damaged line is cut after 120 characters, inside the reference count, and so has lost its
  // flags and device.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kRoutes, c.routes);
    IPV6_GATEWAY_INFO gateway;
    std::memset(&gateway, 0xAB, sizeof gateway);
    EXPECT_EQ(GetGatewayAddr6("vmk1", &gateway, &address), c.rc);
    EXPECT_EQ(U32At(gateway.bytes, kGateway6Found), c.rc == 0 ? 1u : 0u);
    EXPECT_EQ(Address6(gateway.bytes + kGateway6Address), c.gateway);
    // This byte held 0xAB before the call, so the zero shows that the call clears it whether or
    // not a gateway is found.
    EXPECT_EQ(gateway.bytes[31], 0);
  }
  Remove(kRoutes);
  // Without the route table the call fails even though the address block is still valid.
  IPV6_GATEWAY_INFO gateway;
  EXPECT_EQ(GetGatewayAddr6("vmk1", &gateway, &address), -1);
}

// The dhclient and dhcpcd lease files at a given moment.
class DhcpLeaseTest : public HostAddressTest {
 protected:
  // The fake clock counts in microseconds, hence the factor of a million. It replaces the clock
  // for this one question and is gone when the method returns.
  int At(std::int64_t seconds, const char* interface = "vmk1", const char* address = "10.0.0.5") {
    platform::FakeClock clock(seconds * 1000000);
    platform::ScopedClock scoped(clock);
    return IsUsingDHCP(interface, address);
  }
  // The expiry is passed as raw text, weekday included, so that a case can damage it. The name
  // stands in quotes and the address does not, as dhclient writes them.
  static std::string Dhclient(const char* interface, const char* address, const char* expire) {
    return std::string("lease {\n  interface \"") + interface + "\";\n  fixed-address " + address +
           ";\n  option subnet-mask 255.255.255.0;\n  expire " + expire + ";\n}\n";
  }
};

constexpr std::int64_t k2030 = 1894701600;  // 15 January 2030, 10:00:00 UTC
// Lies beyond 2147483647, the largest signed 32-bit time, so a reader that kept seconds in 32 bits
// would get this lease wrong.
constexpr std::int64_t k2040 = 2222121600;  // 1 June 2040, 00:00:00 UTC

// A lease has to name the quoted interface and the exact address, and its expiry must be complete.
// A year such as 130 counts from 1900 and means 2030. Of several leases the latest expiry counts,
// not the last block: the 2040 lease stands first and still wins.
TEST_F(DhcpLeaseTest, DhclientLeasesUntilTheirExpiry) {
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    std::int64_t expiry;  // 0: never current
  } cases[] = {
      {"2030", "/var/lib/dhcp/dhclient-vmk1.leases", Dhclient("vmk1", "10.0.0.5", "2 2030/01/15 10:00:00"), k2030},
      {"after 2038", "/var/lib/dhclient/dhclient-vmk1.leases", Dhclient("vmk1", "10.0.0.5", "5 2040/06/01 00:00:00"),
       k2040},
      {"years since 1900", "/var/lib/dhcp/dhclient.leases", Dhclient("vmk1", "10.0.0.5", "2 130/01/15 10:00:00"), k2030},
      {"the latest of several", "/var/lib/dhcp/dhclient.leases",
       Dhclient("vmk1", "10.0.0.5", "5 2040/06/01 00:00:00") + Dhclient("vmk1", "10.0.0.5", "2 2030/01/15 10:00:00"),
       k2040},
      {"vmk10 is not vmk1", "/var/lib/dhcp/dhclient.leases", Dhclient("vmk10", "10.0.0.5", "2 2030/01/15 10:00:00"), 0},
      {"name without quotes", "/var/lib/dhcp/dhclient.leases",
       "lease {\n  interface vmk1;\n  fixed-address 10.0.0.5;\n  expire 2 2030/01/15 10:00:00;\n}\n", 0},
      {"another address", "/var/lib/dhcp/dhclient.leases", Dhclient("vmk1", "10.0.0.50", "2 2030/01/15 10:00:00"), 0},
      {"month 13", "/var/lib/dhcp/dhclient.leases", Dhclient("vmk1", "10.0.0.5", "2 2030/13/15 10:00:00"), 0},
      {"no seconds", "/var/lib/dhcp/dhclient.leases", Dhclient("vmk1", "10.0.0.5", "2 2030/01/15 10:00"), 0},
      {"no weekday", "/var/lib/dhcp/dhclient.leases", Dhclient("vmk1", "10.0.0.5", "2030/01/15 10:00:00"), 0},
      {"an overflowing year", "/var/lib/dhcp/dhclient.leases",
       Dhclient("vmk1", "10.0.0.5", "2 99999999999/01/15 10:00:00"), 0},
      {"never closed", "/var/lib/dhcp/dhclient.leases",
       "lease {\n  interface \"vmk1\";\n  fixed-address 10.0.0.5;\n  expire 2 2030/01/15 10:00:00;\n", 0},
      {"opened by another line", "/var/lib/dhcp/dhclient.leases",
       "lease  {\n  interface \"vmk1\";\n  fixed-address 10.0.0.5;\n  expire 2 2030/01/15 10:00:00;\n}\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.file, c.text);
    if (c.expiry != 0) {
      // The lease holds up to the last second before its expiry; at the expiry itself it is over.
      EXPECT_EQ(At(c.expiry - 1), 1);
      EXPECT_EQ(At(c.expiry), 0);
    } else {
      // This moment lies years before 2030, so the 0 comes from the lease being rejected and not
      // from its having run out.
      EXPECT_EQ(At(1700000000), 0);
    }
    // The cases use different file names, so a file left behind could answer for the next case.
    Remove(c.file);
  }
}

// The expiry is the sum of the two numbers: 1700000000 + 86400 = 1700086400. The first LEASETIME
// counts, as the second would move the end to 1700999999. A number that has a tail, is negative or
// overflows, or a sum beyond 64 bits, makes the file worthless.
TEST_F(DhcpLeaseTest, DhcpcdLeasesUntilLeasedFromPlusLeaseTime) {
  const char* file = "/var/lib/dhcpcd/dhcpcd-vmk1.info";
  struct Case {
    const char* name;
    const char* text;
    std::int64_t expiry;
  } cases[] = {
      {"sum", "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='86400'\nLEASEDFROM='1700000000'\n", 1700086400},
      {"any order, blanks around", "  LEASEDFROM='1700000000'  \nLEASETIME='86400'\nIPADDR='10.0.0.5'\nINTERFACE='vmk1'\n",
       1700086400},
      {"a second LEASETIME is passed over",
       "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='86400'\nLEASETIME='999999'\nLEASEDFROM='1700000000'\n",
       1700086400},
      {"after 2038", "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='86400'\nLEASEDFROM='2222121600'\n", k2040 + 86400},
      {"a number with a tail", "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='86400s'\nLEASEDFROM='1700000000'\n", 0},
      {"an overflowing number",
       "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='99999999999999999999'\nLEASEDFROM='1700000000'\n", 0},
      {"an overflowing sum",
       "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='9223372036854775807'\nLEASEDFROM='1700000000'\n", 0},
      {"a negative number", "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='-86400'\nLEASEDFROM='1700000000'\n", 0},
      {"another interface", "INTERFACE='vmk10'\nIPADDR='10.0.0.5'\nLEASETIME='86400'\nLEASEDFROM='1700000000'\n", 0},
      {"no lease time", "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASEDFROM='1700000000'\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(file, c.text);
    if (c.expiry != 0) {
      EXPECT_EQ(At(c.expiry - 1), 1);
      EXPECT_EQ(At(c.expiry), 0);
    } else {
      // One second after the lease began, so a file that was accepted after all would answer 1
      // here.
      EXPECT_EQ(At(1700000001), 0);
    }
  }
}

TEST_F(DhcpLeaseTest, InterfaceNamesNeverBecomePatterns) {
  // Lease files whose names a pattern in the interface name would reach.
  for (const char* name : {"vmk*", "vmk?", "vmk[1]", "vmk1/../vmk1", "", "vmk 1", "vmk1\\"}) {
    SCOPED_TRACE(name);
    // Expanded, "dhclient-vmk?.leases" would reach this file, whose lease names "vmk?".
    Put("/var/lib/dhcp/dhclient-vmk1.leases", Dhclient(name, "10.0.0.5", "2 2030/01/15 10:00:00"));
    // The lease inside the file names the odd interface literally, so its content would match. The
    // answer stays 0 because the name is refused before it can become part of a path.
    EXPECT_EQ(At(1700000000, name), 0);
  }
  Remove("/var/lib/dhcp/dhclient-vmk1.leases");
  // A null interface or address is answered as not using DHCP.
  EXPECT_EQ(IsUsingDHCP(nullptr, "10.0.0.5"), 0);
  EXPECT_EQ(IsUsingDHCP("vmk1", nullptr), 0);
  // A plain name with every allowed character.
  Put("/var/lib/dhcp/dhclient-vmk_1.a-b.leases", Dhclient("vmk_1.a-b", "10.0.0.5", "2 2030/01/15 10:00:00"));
  EXPECT_EQ(At(1700000000, "vmk_1.a-b"), 1);
}

// Letters and digits of ASCII, '_', '.' and '-' only: the bytes next to each range, those a
// case fold would carry into one, and those past ASCII are none.
TEST(PlainInterfaceName, EachByte) {
  // Starts at 1 because a zero byte would end the name early. The byte under test stands between
  // two plain characters, so it alone decides the answer.
  for (int b = 1; b < 256; ++b) {
    const char name[] = {'v', static_cast<char>(b), '1', '\0'};
    const bool plain = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' ||
                       b == '.' || b == '-';
    EXPECT_EQ(IsPlainInterfaceName(name), plain) << b;
  }
  EXPECT_FALSE(IsPlainInterfaceName(""));
  EXPECT_FALSE(IsPlainInterfaceName(nullptr));
  // 64 characters is the longest name accepted. The 65th makes it too long even though each
  // character is plain.
  EXPECT_TRUE(IsPlainInterfaceName(std::string(64, 'Z').c_str()));
  EXPECT_FALSE(IsPlainInterfaceName(std::string(65, 'Z').c_str()));
  // A byte that is not plain decides wherever it stands, the 65th too; 65 bytes are the most read.
  EXPECT_FALSE(IsPlainInterfaceName((std::string(63, 'a') + "!").c_str()));
  EXPECT_FALSE(IsPlainInterfaceName((std::string(64, 'a') + "!").c_str()));
  EXPECT_FALSE(IsPlainInterfaceName((std::string(70, '9') + "\x80").c_str()));
  // No terminator follows these 65 plain bytes, so a check that went on to a 66th would read
  // outside the array.
  char unterminated[65];
  std::memset(unterminated, 'k', sizeof unterminated);
  EXPECT_FALSE(IsPlainInterfaceName(unterminated));
}

// The longest plain name (64 characters) reaches the lease file of each pattern that holds the
// name; one character more is no plain name, and its files are never read.
TEST_F(DhcpLeaseTest, TheLongestPlainNameReachesEachOfItsLeaseFiles) {
  const std::string longest(64, 'v');
  const std::string tooLong(65, 'v');
  struct Case {
    const char* folder;
    const char* prefix;
    const char* suffix;
    bool dhcpcd;
  } cases[] = {
      {"/var/lib/dhcp", "dhclient-", ".leases", false},
      {"/var/lib/dhclient", "dhclient-", ".leases", false},
      {"/var/lib/dhcpcd", "dhcpcd-", ".info", true},
  };
  for (const Case& c : cases) {
    // The file for the 65-character name is complete and names that interface, so the name's
    // length alone explains the 0.
    for (const std::string* name : {&longest, &tooLong}) {
      SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(name->size()));
      const std::string file = std::string(c.folder) + "/" + c.prefix + *name + c.suffix;
      Put(file, c.dhcpcd ? "INTERFACE='" + *name + "'\nIPADDR='10.0.0.5'\nLEASETIME='86400'\nLEASEDFROM='1700000000'\n"
                         : Dhclient(name->c_str(), "10.0.0.5", "2 2030/01/15 10:00:00"));
      // Compares the pointers, not the texts: the loop walks over the two strings declared above.
      EXPECT_EQ(At(1700000000, name->c_str()), name == &longest ? 1 : 0);
      Remove(file);
    }
  }
}

TEST_F(DhcpLeaseTest, LeaseFilesLieBelowAHostRootHoldingPatternCharacters) {
  // The root is changed before the host is rebuilt, so that the host lies below it. If the root
  // were treated as part of a pattern, "[o]" and "*?" would not match themselves and the lease
  // would be missed.
  root_ += "/ro[o]t*?";
  RebuildHost(R"({"adapters": []})");
  Put("/var/lib/dhcp/dhclient-vmk1.leases", Dhclient("vmk1", "10.0.0.5", "2 2030/01/15 10:00:00"));
  EXPECT_EQ(At(1700000000), 1);
  // A directory in the place of a lease file is passed over.
  Remove("/var/lib/dhcp/dhclient-vmk1.leases");
  ::mkdir((root_ + "/var/lib/dhcp/dhclient-vmk1.leases").c_str(), 0755);
  // The name matches but there is nothing to read as a file, so the answer is 0 and not an error.
  EXPECT_EQ(At(1700000000), 0);
}

// Within one pass every interface finds its own lease in the folders the pass listed at its first
// ask; a lease folder made while the pass is open is seen only after it.
TEST_F(DhcpLeaseTest, EveryInterfaceOfAPassFindsItsLeaseInTheFoldersThePassListed) {
  // Spreads the leases over all three folders. The one for vmk2 stands in the shared
  // dhclient.leases, and vmk4 has none, so it must stay at 0 throughout.
  const auto lay = [this] {
    Put("/var/lib/dhcp/dhclient-vmk0.leases", Dhclient("vmk0", "10.0.0.5", "2 2030/01/15 10:00:00"));
    Put("/var/lib/dhcp/dhclient.leases", Dhclient("vmk2", "10.0.0.5", "2 2030/01/15 10:00:00"));
    Put("/var/lib/dhcpcd/dhcpcd-vmk1.info", "INTERFACE='vmk1'\nIPADDR='10.0.0.5'\nLEASETIME='86400'\nLEASEDFROM='1700000000'\n");
    Put("/var/lib/dhclient/dhclient-vmk3.leases", Dhclient("vmk3", "10.0.0.5", "2 2030/01/15 10:00:00"));
  };
  const auto unlay = [this] {
    for (const char* file : {"/var/lib/dhcp/dhclient-vmk0.leases", "/var/lib/dhcp/dhclient.leases",
                             "/var/lib/dhcpcd/dhcpcd-vmk1.info", "/var/lib/dhclient/dhclient-vmk3.leases"}) {
      Remove(file);
    }
    // The folders are removed too, after their files because rmdir needs them empty. The second
    // pass must begin with no lease folder at all.
    for (const char* folder : {"/var/lib/dhcp", "/var/lib/dhcpcd", "/var/lib/dhclient"}) ::rmdir((root_ + folder).c_str());
  };
  const char* const interfaces[] = {"vmk0", "vmk1", "vmk2", "vmk3", "vmk4"};
  const int leased[] = {1, 1, 1, 1, 0};
  lay();
  {
    HostScanPass pass;
    // The first round makes the pass list the folders and the second is answered from that
    // listing. Both must agree.
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < std::size(interfaces); ++i) {
        SCOPED_TRACE(std::string(interfaces[i]) + " round " + std::to_string(round));
        EXPECT_EQ(At(1700000000, interfaces[i]), leased[i]);
        // The same interface with another address gets 0 in the same pass, so what the pass keeps
        // must not stand in for comparing the address.
        EXPECT_EQ(At(1700000000, interfaces[i], "10.0.0.6"), 0);
      }
    }
  }
  unlay();
  {
    HostScanPass pass;
    // This first ask fixes the listing while the folders are missing. The leases laid right after
    // it therefore stay unseen by the whole pass, including those of interfaces not asked about
    // before.
    EXPECT_EQ(At(1700000000, "vmk0"), 0);
    lay();
    for (const char* interface : interfaces) EXPECT_EQ(At(1700000000, interface), 0) << interface;
  }
  // With the pass closed, the same files are found without being written again.
  for (std::size_t i = 0; i < std::size(interfaces); ++i) EXPECT_EQ(At(1700000000, interfaces[i]), leased[i]) << interfaces[i];
  unlay();
}

// With the log on, every lease file name is logged in order, also for folders that are missing
// or empty, with a pass and without.
TEST_F(DhcpLeaseTest, EveryLeaseFileNameIsLoggedEvenWhereNoFolderIs) {
  // The names are expected in the order in which they are tried, and the closing line comes last.
  // Since vmk7 has no lease, the search runs through all of them.
  const std::string lines[] = {"IsUsingDHCP: ip_addr = 10.0.0.5.", "IsUsingDHCP: /var/lib/dhcp/dhclient.leases.",
                               "IsUsingDHCP: /var/lib/dhcp/dhclient-vmk7.leases.",
                               "IsUsingDHCP: /var/lib/dhclient/dhclient-vmk7.leases.",
                               "IsUsingDHCP: /var/lib/dhcpcd/dhcpcd-vmk7.info.", "IsUsingDHCP: return 0 at location 2."};
  struct Case {
    const char* name;
    bool pass;
    bool empty_folder;
  } cases[] = {{"no folders", false, false}, {"no folders, in a pass", true, false},
               {"an empty folder", false, true}, {"an empty folder, in a pass", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.empty_folder) ::mkdir((root_ + "/var/lib/dhclient").c_str(), 0755);
    ::unlink((root_ + kMapiLogFile).c_str());
    // The level is set first and then read by the library, since this test does not start the
    // library, and the level would otherwise stay as it was.
    LogAt("1");
    ReadDebugLevel();
    {
      // Optional, so that the same block runs with or without a pass. A pass that was made ends
      // with this block, before the log is closed and read.
      std::optional<HostScanPass> pass;
      if (c.pass) pass.emplace();
      EXPECT_EQ(At(1700000000, "vmk7"), 0);
      // Asked twice on purpose: within a pass the second answer can come from the kept listing,
      // yet it has to log the same lines again.
      EXPECT_EQ(At(1700000000, "vmk7"), 0);
    }
    // The log is closed and the level reset before the text is read, so this case's setting does
    // not carry over into the next one.
    CloseDebugLog();
    ::unsetenv("DebugLevel");
    ReadDebugLevel();
    const std::string log = Log();
    // The position moves past every line found, so the lines must appear in order, and those of
    // the second ask after all of the first.
    std::size_t at = 0;
    for (int ask = 0; ask < 2; ++ask) {
      for (const std::string& line : lines) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " (ask " << ask << ")\n" << log;
        at = found + line.size();
      }
    }
    ::rmdir((root_ + "/var/lib/dhclient").c_str());
  }
}

// Two digits make a byte and a zero follows the last one. A single digit fills the upper half, so
// "1" gives 0x10, and a character that is no hex digit counts as 0. The three characters of "xyZ"
// need two bytes plus the zero, so the output must have room for half the length, rounded up, plus
// one.
TEST_F(HostAddressTest, MacTextsToBytes) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {{"001B21aB", {0x00, 0x1B, 0x21, 0xAB, 0}},
               {"1", {0x10, 0}},
               {"", {0}},
               {"xyZ", {0x00, 0x00, 0}},
               {"0E1EA00004FF", {0x0E, 0x1E, 0xA0, 0x00, 0x04, 0xFF, 0}}};
  for (const Case& c : cases) {
    std::uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    hex_str_to_bytes(c.text, out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + c.bytes.size()), c.bytes) << c.text;
    EXPECT_EQ(out[c.bytes.size()], 0xEE) << c.text << ": nothing after the terminator";
  }
}

// A version file that exists decides alone: without a matching line in it, the kernel release
// 6.5.0 is not consulted. When the file is missing, 6.7.0 from the kernel release becomes 6, 7 and
// 0.
TEST_F(HostAddressTest, TheVersionFileAndTheKernelReleaseAfterIt) {
  struct Case {
    const char* name;
    const char* facts;
    const char* file;  // null: as the facts lay it out
    int rc;
    std::uint32_t major, minor, update;
  } cases[] = {
      {"version file", R"("esxi_version": "7.0.3", "kernel_release": "6.5.0")", nullptr, 0, 7, 0, 3},
      {"the first matching line", R"("esxi_version": "")",
       "build = 1234\nproduct-version = 8.0.2\nproduct-version = 6.7.0\n", 0, 8, 0, 2},
      {"no matching line: untouched", R"("esxi_version": "", "kernel_release": "6.5.0")", "product-version = 8\n", 0,
       99, 99, 99},
      {"no file: the kernel release", R"("esxi_version": "", "kernel_release": "6.7.0")", nullptr, 0, 6, 7, 0},
      {"no file, no numbers: untouched", R"("esxi_version": "", "kernel_release": "VMkernel")", nullptr, 0, 99, 99,
       99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The version file of the case before must go first, because some cases count on there being
    // none. A case's own file is written after the rebuild, so it replaces whatever the facts laid
    // out.
    Remove("/etc/vmware/ft-vmk-version");
    RebuildHost(std::string(R"({"host": {)") + c.facts + R"(}, "adapters": []})");
    if (c.file != nullptr) Put("/etc/vmware/ft-vmk-version", c.file);
    // The 99s show whether a number was written at all. The call returns 0 even when it leaves
    // them untouched, so a caller has to preset its variables and cannot rely on the return code.
    std::uint32_t major = 99, minor = 99, update = 99;
    EXPECT_EQ(GetVmwareEsxiVersion(&major, &minor, &update), c.rc);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(update, c.update);
  }
}

// The first line with the whole key wins, so "name" gives value1 and not second, and name2 is a
// key of its own. Blanks and a trailing comment are cut off. A key without a value is found and
// gives an empty text, while the wrong separator means not found.
TEST_F(HostAddressTest, KeyValueFiles) {
  Put("/etc/skelder.conf",
      "# comment\n\n   name = value1 # note\nother:x\nspaced   =  v2\nname2=v3\nname = second\nempty =\n");
  struct Case {
    const char* key;
    char separator;
    int rc;
    const char* value;
  } cases[] = {{"name", '=', 1, "value1"}, {"spaced", '=', 1, "v2"}, {"name2", '=', 1, "v3"},
               {"other", ':', 1, "x"},     {"other", '=', 0, ""},   {"missing", '=', 0, ""},
               {"empty", '=', 1, ""},      {"#", '=', 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    char value[16] = "";
    EXPECT_EQ(GetKeyValueFromFile("/etc/skelder.conf", c.key, value, sizeof value, c.separator), c.rc);
    EXPECT_STREQ(value, c.value);
  }
  // Four bytes hold three characters and the terminator, so "value1" is cut to "val" and still
  // reported as found.
  char small[4];
  EXPECT_EQ(GetKeyValueFromFile("/etc/skelder.conf", "name", small, sizeof small, '='), 1);
  EXPECT_STREQ(small, "val");
  // A missing file gives -2 and a null argument -1, which keeps both apart from 0 for a key that
  // is not there.
  EXPECT_EQ(GetKeyValueFromFile("/etc/none.conf", "name", small, sizeof small, '='), -2);
  EXPECT_EQ(GetKeyValueFromFile(nullptr, "name", small, sizeof small, '='), -1);
  EXPECT_EQ(GetKeyValueFromFile("/etc/skelder.conf", "name", nullptr, 4, '='), -1);
}

// The interface refresh on a host whose description gives the addresses, the route and the
// lease.
TEST_F(HostAddressTest, TheInterfaceRefreshFillsIpv6AndDhcp) {
  RebuildHost(R"({"host": {"time": 1700000000}, "adapters": [{"name": "hoxx", "family": "10g",
      "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
      "location": {"bus": 60},
      "ports": [{"functions": [{"function": 0, "interface": "vmnic0", "mac": ")" + MacText(TestMac(60, 0)) + R"(",
                 "ipv4": {"address": "10.1.2.3", "netmask": "255.255.0.0"},
                 "dhcp": {"expire": 1894701600},
                 "ipv6": [{"address": "fe80::20e:1eff:fe00:1", "scope": "link"},
                          {"address": "2001:db8::5", "flags": "0x80",
                           "lease": {"start": 1699990000, "valid": 7200, "preferred": 3600, "rebind": 5400}}],
                 "ipv6_routes": [{"destination": "2001:db8:1::", "prefix": 48, "next_hop": "2001:db8::2"},
                                 {"next_hop": "2001:db8::1"}]}]}]}]})");
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* rec = Find("vmnic0");
  ASSERT_NE(rec, nullptr);
  // The IPv4 address is put into the record before the refresh, so that it matches the lease of
  // the described host.
  std::strcpy(rec->info.ip_addr, "10.1.2.3");
  ASSERT_EQ(ReadTcpipInfoNET(rec), 1);
  // The host's time is 1700000000 and the lease runs to 1894701600, so it is current.
  EXPECT_EQ(rec->info.dhcp, 1u);
  EXPECT_EQ(U32At(&rec->ipv6.Get().addrs, kIpv6Found), 1u);
  // The global address is chosen although the link address comes first in the description.
  EXPECT_EQ(Address6Of(rec->ipv6.Get().addrs), "2001:db8::5");
  EXPECT_EQ(BytesOf(rec->ipv6.Get().addrs)[kIpv6Prefix], 64);
  EXPECT_EQ(U32At(&rec->ipv6.Get().addrs, kIpv6State), 4u);
  EXPECT_EQ(U32At(&rec->ipv6.Get().addrs, kIpv6ValidLifetime), 7200u);
  EXPECT_EQ(U32At(&rec->ipv6.Get().addrs, kIpv6PreferredLifetime), 3600u);
  EXPECT_EQ(U32At(&rec->ipv6.Get().addrs, kIpv6RebindTime), 5400u);
  EXPECT_EQ(U32At(&rec->ipv6.Get().addrs, kIpv6LeaseOrigin), 3u);
  EXPECT_EQ(U32At(rec->ipv6.Get().gateway.bytes, kGateway6Found), 1u);
  // The route without a destination counts as the default with prefix 0 and beats the /48 route.
  // Both next hops lie inside the interface's /64, so the length alone decides.
  EXPECT_EQ(Address6(rec->ipv6.Get().gateway.bytes + kGateway6Address), "2001:db8::1");
}

// Within one pass of the search every interface asked about is answered from the tables the pass
// read at its first ask, each interface from its own lines; a table changed, made or removed
// while the pass is open is seen only after it.
TEST_F(HostAddressTest, EveryInterfaceOfAPassIsAnsweredFromItsFirstReadOfTheTables) {
  struct Answer {
    int rc;
    std::string address;
    int gateway_rc;
    std::string gateway;
    // The compiler-made comparison covers all four fields, so one check compares both return codes
    // and both addresses.
    bool operator==(const Answer&) const = default;
  };
  // The block from the address search is passed on to the gateway search, so the second answer
  // depends on the first, just as in the refresh of a record.
  const auto ask = [this](const char* interface) {
    int rc = 0;
    const IPV6_ADDR_INFO block = Best(interface, &rc);
    IPV6_GATEWAY_INFO gateway;
    std::memset(&gateway, 0xAB, sizeof gateway);
    const int gateway_rc = GetGatewayAddr6(interface, &gateway, &block);
    return Answer{rc, Address6Of(block), gateway_rc, Address6(gateway.bytes + kGateway6Address)};
  };
  const std::string inet6 = Inet6("2001:db8:0:1::5", 64, 0, 0x80, "vmk0") + Inet6("fe80::7", 64, 0x20, 0x80, "vmk1") +
                            Inet6("2001:db8:0:2::9", 64, 0, 0x80, "vmk2");
  const std::string routes = Route("::", 0, "2001:db8:0:1::1", 3, "vmk0") + Route("::", 0, "2001:db8:0:2::1", 3, "vmk2");
  const Answer vmk0{0, "2001:db8:0:1::5", 0, "2001:db8:0:1::1"};
  // vmk1 has an address but no route of its own. The routes of the others must not be given to it.
  const Answer vmk1{0, "fe80::7", -1, "::"};
  const Answer vmk2{0, "2001:db8:0:2::9", 0, "2001:db8:0:2::1"};
  const Answer none{-1, "::", -1, "::"};
  // Without an address the gateway is looked for inside the empty prefix: any gateway route.
  const Answer vmk0_gateway_only{-1, "::", 0, "2001:db8:0:1::1"};
  const Answer vmk2_gateway_only{-1, "::", 0, "2001:db8:0:2::1"};
  struct Case {
    const char* name;
    bool inet6_at_start, routes_at_start;
    bool inet6_later, routes_later;  // what the tables are while the pass is open, after its first ask
    Answer first[3];                 // vmk0, vmk1, vmk2 within the pass
    Answer after[3];                 // once the pass is closed
  } cases[] = {
      {"both tables all along", true, true, true, true, {vmk0, vmk1, vmk2}, {vmk0, vmk1, vmk2}},
      {"both removed in the pass", true, true, false, false, {vmk0, vmk1, vmk2}, {none, none, none}},
      {"none at the start, both made in the pass", false, false, true, true, {none, none, none}, {vmk0, vmk1, vmk2}},
      {"addresses only, routes made in the pass", true, false, true, true,
       {{0, "2001:db8:0:1::5", -1, "::"}, vmk1, {0, "2001:db8:0:2::9", -1, "::"}}, {vmk0, vmk1, vmk2}},
      {"routes only, addresses made in the pass", false, true, true, true,
       {vmk0_gateway_only, none, vmk2_gateway_only}, {vmk0, vmk1, vmk2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings each table to exactly the wanted state, writing or removing it, so that nothing is
    // left from the case before.
    const auto lay = [&](bool with_inet6, bool with_routes) {
      if (with_inet6) Put(kInet6, inet6); else Remove(kInet6);
      if (with_routes) Put(kRoutes, routes); else Remove(kRoutes);
    };
    lay(c.inet6_at_start, c.routes_at_start);
    {
      HostScanPass pass;
      // This one ask looks for an address and a gateway, so it makes the pass read both tables.
      // All changes come after it.
      EXPECT_EQ(ask("vmk1"), c.first[1]);
      lay(c.inet6_later, c.routes_later);
      // A table that changes while the pass is open is still answered as the pass read it.
      if (c.inet6_later) Put(kInet6, Inet6("2001:db8:0:1::6", 64, 0, 0x80, "vmk0") + inet6);
      EXPECT_EQ(ask("vmk0"), c.first[0]);
      EXPECT_EQ(ask("vmk2"), c.first[2]);
      EXPECT_EQ(ask("vmk1"), c.first[1]);
      // vmk3 stands in neither table, so it must come back empty however the pass keeps its lines.
      EXPECT_EQ(ask("vmk3"), none);
      // Takes the extra line out again before the pass closes, since the answers afterwards are
      // expected from the plain table.
      if (c.inet6_later) Put(kInet6, inet6);
    }
    EXPECT_EQ(ask("vmk0"), c.after[0]);
    EXPECT_EQ(ask("vmk1"), c.after[1]);
    EXPECT_EQ(ask("vmk2"), c.after[2]);
  }
}

// Each function's reading asks the host about its own interface, with a pass or without; within a
// pass the readings share the pass's socket, which goes with the pass: no socket stays open.
TEST_F(HostAddressTest, InterfaceReadingsOfAPassShareOneSocketThatGoesWithThePass) {
  // Each function gets its own port, address and mask. The mask's third part is 0, 64 or 128, so
  // an answer meant for another function shows in both texts.
  std::string functions;
  for (int f = 0; f < 3; ++f) {
    if (f != 0) functions += ", ";
    functions += R"({"functions": [{"function": )" + std::to_string(f) + R"(, "interface": "vmnic)" + std::to_string(f) +
                 R"(", "mac": ")" + MacText(TestMac(61, f)) + R"(", "ipv4": {"address": "10.1.)" + std::to_string(f) +
                 R"(.3", "netmask": "255.255.)" + std::to_string(f * 64) + R"(.0"}}]})";
  }
  RebuildHost(R"({"host": {"time": 1700000000}, "adapters": [{"name": "hoxx", "family": "10g",
      "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
      "location": {"bus": 61}, "ports": [)" + functions + "]}]}");
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  const auto read = [](int f) {
    AdapterRecord* rec = Find(("vmnic" + std::to_string(f)).c_str());
    if (rec == nullptr) return std::string("no record");
    // Both texts are cleared before each reading, so a value left from an earlier round cannot
    // pass for a fresh answer.
    std::memset(rec->info.ip_addr, 0, sizeof rec->info.ip_addr);
    std::memset(rec->info.subnet_mask, 0, sizeof rec->info.subnet_mask);
    const int rc = ReadTcpipInfoNET(rec);
    return std::to_string(rc) + " " + rec->info.ip_addr + " " + rec->info.subnet_mask;
  };
  const std::string expected[] = {"0 10.1.0.3 255.255.0.0", "0 10.1.1.3 255.255.64.0", "0 10.1.2.3 255.255.128.0"};
  // Counted after the library has started, so what it holds open anyway belongs to the baseline.
  const std::size_t before = sim::OpenSimDescriptors();
  for (int f : {0, 1, 2}) {
    SCOPED_TRACE("without a pass, vmnic" + std::to_string(f));
    EXPECT_EQ(read(f), expected[f]);
    EXPECT_EQ(sim::OpenSimDescriptors(), before);
  }
  {
    HostScanPass pass;
    // The functions come out of order and repeat, so a shared socket that carried over the
    // previous function's answer would be noticed.
    for (int f : {2, 0, 1, 0, 2}) {
      SCOPED_TRACE("in a pass, vmnic" + std::to_string(f));
      EXPECT_EQ(read(f), expected[f]);
      // The bound is one more than before, however many functions have been read in the pass.
      EXPECT_LE(sim::OpenSimDescriptors(), before + 1) << "one socket for the pass";
    }
  }
  EXPECT_EQ(sim::OpenSimDescriptors(), before) << "the pass's socket goes with it";
  // After the pass a reading must open and close a socket of its own again, and not reach for the
  // one that went with the pass.
  EXPECT_EQ(read(1), expected[1]);
  EXPECT_EQ(sim::OpenSimDescriptors(), before);
}

}  // namespace
}  // namespace skelder::testing
