#include "vykmapi/host/host_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#include "platform/host_path.h"
#include "platform/host_version.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/host_text.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kScopeNone = 0x10;  // host scope: nothing chosen yet

std::uint8_t* BytesOf(IPV6_ADDR_INFO* block) { return reinterpret_cast<std::uint8_t*>(block); }
const std::uint8_t* BytesOf(const IPV6_ADDR_INFO* block) { return reinterpret_cast<const std::uint8_t*>(block); }

void PutU32(IPV6_ADDR_INFO* block, std::size_t offset, std::uint32_t value) {
  std::memcpy(BytesOf(block) + offset, &value, sizeof value);
}

const std::uint8_t* AddressOf(const IPV6_ADDR_INFO* block) { return BytesOf(block) + kIpv6Address; }
std::uint8_t PrefixOf(const IPV6_ADDR_INFO* block) { return BytesOf(block)[kIpv6Prefix]; }

// Whether an address of `scope` replaces the choice made at `best`: the first global and the
// first site address stay; later link and 0x80 addresses replace earlier ones of their scope.
bool ScopeReplaces(std::uint32_t best, std::uint32_t scope) {
  switch (best) {
    case kScopeNone: return true;
    case 0x20: return scope != 0x10;
    case 0x80: return scope != 0x10 && scope != 0x20;
    case 0x40: return scope == 0;
    case 0: return false;
    default: return scope != 0x10 && scope != 0x20 && scope != 0x80;
  }
}

// The address state of the kernel's address flags; later tests win over earlier ones.
std::uint32_t AddressState(std::uint32_t flags, std::uint32_t previous) {
  std::uint32_t state = previous;
  if ((flags & 0x90) != 0) state = 4;
  if ((flags & 0x20) != 0) state = 3;
  if ((flags & 0x41) != 0) state = 1;
  if ((flags & 0x08) != 0) state = 2;
  if ((flags & 0x02) != 0) state = 0;
  return state;
}

struct Inet6Line {
  std::uint8_t address[16];
  std::uint32_t index, prefix, scope, flags;
  std::string_view name;
};

// "<32 hex digits> <index> <prefix> <scope> <flags> <name>" of /proc/net/if_inet6.
bool ParseInet6Line(std::string_view text, Inet6Line* out) {
  TextCursor c(text);
  return c.HexBytes(out->address, 16) && c.Hex(2, &out->index) && c.Hex(2, &out->prefix) && c.Hex(2, &out->scope) &&
         c.Hex(2, &out->flags) && c.Word(&out->name);
}

struct RouteLine {
  std::uint8_t destination[16], source[16], next_hop[16];
  std::uint32_t destination_prefix, source_prefix, metric, references, use, flags;
  std::string_view device;
};

// A line of /proc/net/ipv6_route: destination, its prefix, source, its prefix, next hop,
// metric, reference count, use count, flags, device.
bool ParseRouteLine(std::string_view text, RouteLine* out) {
  TextCursor c(text);
  auto bytes = [&c](std::uint8_t* field) {
    c.SkipSpace();
    return c.HexBytes(field, 16);
  };
  return bytes(out->destination) && c.Hex(2, &out->destination_prefix) && bytes(out->source) &&
         c.Hex(2, &out->source_prefix) && bytes(out->next_hop) && c.Hex(8, &out->metric) &&
         c.Hex(8, &out->references) && c.Hex(8, &out->use) && c.Hex(8, &out->flags) && c.Word(&out->device);
}

constexpr const char* kInet6File = "/proc/net/if_inet6";
constexpr const char* kRouteFile = "/proc/net/ipv6_route";

// The kernel's IPv6 tables as the open pass read them, held for the rest of the pass: every
// interface asked about walks the texts the first one had the pass read, without looking them
// up again (the pass answers a file the same all along).
struct Ipv6Tables final : PassKeptDatum {
  bool inet6_read = false;
  bool routes_read = false;
  ScannedText inet6;
  ScannedText routes;
};

// The table's text (null when it cannot be read), as ScannedHostText gives it: held by the pass,
// or without a pass by `now`.
const std::string* Ipv6Table(const char* path, bool Ipv6Tables::*read, ScannedText Ipv6Tables::*text,
                             ScannedText* now) {
  Ipv6Tables* tables = PassDatum<Ipv6Tables>();
  if (tables == nullptr) {
    *now = ScannedHostText(path);
    return now->get();
  }
  if (!(tables->*read)) {
    tables->*text = ScannedHostText(path);
    tables->*read = true;
  }
  return (tables->*text).get();
}

constexpr std::uint64_t kU32Max = 0xFFFFFFFF;
constexpr std::uint64_t kI64Max = 0x7FFFFFFFFFFFFFFF;

// The chosen address's DHCPv6 lease with the latest start date, from the client's lease files.
int ReadDhcpv6Lease(IPV6_ADDR_INFO* block) {
  std::int64_t latest = 0;
  for (const std::string& file : MatchHostFiles("/var/lib/dhcpv6", "client6[._]leases*")) {
    bool inside = false;
    std::int64_t start = 0;
    std::uint32_t rebind = 0, valid = 0, preferred = 0;
    ForEachHostLine(file, [&](std::string_view line) {
      if (!inside) {
        // "lease <address>/<prefix> {"
        TextCursor c(line);
        std::string_view address;
        std::uint64_t prefix = 0;
        if (!c.Literal("lease")) return true;
        c.SkipSpace();
        if (!c.Until("/", &address) || !c.Literal("/") || !c.Decimal(255, &prefix)) return true;
        const std::string text(address);
        std::uint8_t bytes[16];
        if (inet_pton(AF_INET6, text.c_str(), bytes) != 1) return true;
        if (std::memcmp(bytes, AddressOf(block), 16) != 0 || prefix != PrefixOf(block)) return true;
        inside = true;
        start = 0;
        rebind = valid = preferred = 0;
        return true;
      }
      if (line.substr(0, 1) == "}") {
        inside = false;
        if (start > latest) {
          latest = start;
          PutU32(block, kIpv6ValidLifetime, valid);
          PutU32(block, kIpv6PreferredLifetime, preferred);
          PutU32(block, kIpv6RebindTime, rebind);
          PutU32(block, kIpv6LeaseOrigin, 3);
          PutU32(block, kIpv6LeaseOrigin + 4, 3);
        }
        return true;
      }
      // " <key>: <number>"; a number too large for its field leaves the value as it was.
      TextCursor c(line);
      std::string_view key;
      std::uint64_t value = 0;
      c.SkipSpace();
      if (!c.Until(":", &key) || !c.Literal(":")) return true;
      const bool date = key == "start date";
      if (!c.Decimal(date ? kI64Max : kU32Max, &value)) return true;
      if (date) start = static_cast<std::int64_t>(value);
      if (key == "RebindTime") rebind = static_cast<std::uint32_t>(value);
      if (key == "ValidLifeTime") valid = static_cast<std::uint32_t>(value);
      if (key == "PreferredLifeTime") preferred = static_cast<std::uint32_t>(value);
      return true;
    });
  }
  return 0;
}

}  // namespace

void MaskIpv6Prefix(const std::uint8_t address[16], std::uint8_t prefix, std::uint8_t out[16]) {
  for (unsigned i = 0; i < 16; ++i) {
    const unsigned kept = prefix >= 8 * (i + 1) ? 8 : prefix > 8 * i ? prefix - 8 * i : 0;
    out[i] = static_cast<std::uint8_t>(address[i] & (kept == 0 ? 0 : 0xFF << (8 - kept)));
  }
}

int GetBestIPv6Addr(const char* interface, IPV6_ADDR_INFO* block) {
  std::memset(block, 0, sizeof *block);
  if (interface == nullptr) return -1;
  std::uint32_t best = kScopeNone;
  std::uint32_t state = 0;
  ScannedText now;
  const std::string* table = Ipv6Table(kInet6File, &Ipv6Tables::inet6_read, &Ipv6Tables::inet6, &now);
  if (table == nullptr) return -1;
  ForEachTextLine(*table, [&](std::string_view text) {
    Inet6Line line;
    if (!ParseInet6Line(text, &line) || line.name != interface || !ScopeReplaces(best, line.scope)) return true;
    const std::uint16_t family = AF_INET6;
    std::memcpy(BytesOf(block) + kIpv6Family, &family, sizeof family);
    std::memcpy(BytesOf(block) + kIpv6Address, line.address, 16);
    BytesOf(block)[kIpv6Prefix] = static_cast<std::uint8_t>(line.prefix);
    state = AddressState(line.flags, state);
    PutU32(block, kIpv6State, state);
    best = line.scope;
    return true;
  });
  if (best == kScopeNone) return -1;
  PutU32(block, kIpv6Found, 1);
  return ReadDhcpv6Lease(block);
}

int GetGatewayAddr6(const char* interface, IPV6_GATEWAY_INFO* out, const IPV6_ADDR_INFO* address) {
  std::memset(out, 0, sizeof *out);
  if (interface == nullptr || address == nullptr) return -1;
  ScannedText now;
  const std::string* table = Ipv6Table(kRouteFile, &Ipv6Tables::routes_read, &Ipv6Tables::routes, &now);
  if (table == nullptr) return -1;
  std::uint8_t own[16];
  MaskIpv6Prefix(AddressOf(address), PrefixOf(address), own);
  std::uint32_t best = 129;
  bool found = false;
  ForEachTextLine(*table, [&](std::string_view text) {
    RouteLine line;
    if (!ParseRouteLine(text, &line) || line.device != interface || (line.flags & 2) == 0 ||
        line.destination_prefix > best) {
      return true;
    }
    std::uint8_t hop[16];
    MaskIpv6Prefix(line.next_hop, PrefixOf(address), hop);
    if (std::memcmp(hop, own, 16) != 0) return true;
    std::memset(out, 0, sizeof *out);
    const std::uint32_t one = 1;
    const std::uint16_t family = AF_INET6;
    std::memcpy(out->bytes + kGateway6Found, &one, sizeof one);
    std::memcpy(out->bytes + kGateway6Family, &family, sizeof family);
    std::memcpy(out->bytes + kGateway6Address, line.next_hop, 16);
    best = line.destination_prefix;
    found = true;
    return true;
  });
  return found ? 0 : -1;
}

std::uint32_t GetIfIpAndMask(const char*, char*, char*) { return VYKMAPI_NOT_FOUND; }

std::uint32_t GetIfGateway(const char*, char*) { return VYKMAPI_NOT_FOUND; }

int GetVmwareEsxiVersion(std::uint32_t* major, std::uint32_t* minor, std::uint32_t* update) {
  MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: enter\n");
  skelder::platform::HostVersion v;
  if (const ScannedText version = ScannedHostText(skelder::platform::kHostVersionFile)) {
    std::string_view rest(*version);
    char line[64];
    while (NextTextLine(&rest, line, sizeof line)) {
      if (skelder::platform::ParseProductVersionLine(line, &v)) {
        MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: prod_v1 = %d, prod_v2 = %d, prod_v3 = %d\n",
                       static_cast<int>(v.major), static_cast<int>(v.minor), static_cast<int>(v.update));
        *major = v.major;
        *minor = v.minor;
        *update = v.update;
        break;
      }
    }
    MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: exit\n");
    return 0;
  }
  MapiDebugPrint(kLogError, "GetVmwareEsxiVersion: fopen() failed trying uname.\n");
  struct utsname name {};
  if (skelder::platform::Uname(&name) != 0) {
    MapiDebugPrint(kLogError, "GetVmwareEsxiVersion: uname failed.\n");
    return -1;
  }
  if (skelder::platform::ParseReleaseVersion(name.release, &v)) {
    MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion(uname): prod_v1 = %d, prod_v2 = %d, prod_v3 = %d\n",
                   static_cast<int>(v.major), static_cast<int>(v.minor), static_cast<int>(v.update));
    *major = v.major;
    *minor = v.minor;
    *update = v.update;
  }
  MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: exit\n");
  return 0;
}

namespace {

std::uint8_t Nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return 0;
}

}  // namespace

void hex_str_to_bytes(const char* text, std::uint8_t* out) {
  const std::size_t length = std::strlen(text);
  std::size_t n = 0;
  for (std::size_t i = 0; i < length; i += 2) {
    // An odd length takes the terminator as the last low nibble.
    out[n++] = static_cast<std::uint8_t>((Nibble(text[i]) << 4) | Nibble(text[i + 1]));
  }
  out[n] = 0;
}

int GetKeyValueFromFile(const char* path, const char* key, char* value, std::size_t size, char separator) {
  if (path == nullptr || key == nullptr || value == nullptr || size == 0) return -1;
  int found = 0;
  const bool read = ForEachHostLine(path, [&](std::string_view text) {
    TextCursor c(TrimRight(text, "\r\n"));
    c.SkipSpace();
    if (c.AtEnd() || c.Rest()[0] == '#') return true;
    std::string_view name;
    const char stops[] = {separator, ' ', '\t', '\v', '\f', '\0'};
    if (!c.Until(std::string_view(stops, sizeof stops - 1), &name) || name != key) return true;
    c.SkipSpace();
    if (!c.Literal(std::string_view(&separator, 1))) return true;
    c.SkipSpace();
    std::string_view v;
    if (!c.Until(" \t\v\f#", &v)) v = {};
    const std::size_t n = v.size() < size - 1 ? v.size() : size - 1;
    if (n != 0) std::memcpy(value, v.data(), n);
    value[n] = '\0';
    found = 1;
    return false;
  });
  return read ? found : -2;
}
