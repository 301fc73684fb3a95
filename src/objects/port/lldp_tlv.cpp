#include "objects/port/lldp_tlv.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace skelder::objects {
namespace {

constexpr std::size_t kTlvHeader = 3;  // 16-bit header and the subtype

enum class IdKind { kNone, kMac, kNetwork, kText };

// The area in host order: each whole 32-bit word reversed.
std::vector<std::uint8_t> HostOrder(std::span<const std::uint8_t> area) {
  std::vector<std::uint8_t> bytes(area.begin(), area.end());
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  return bytes;
}

std::string NetworkAddress(std::span<const std::uint8_t> id) {
  // A management-address family octet may precede the address (1 IPv4, 2 IPv6).
  if (id.size() == 5 && id[0] == 1) id = id.subspan(1);
  if (id.size() == 17 && id[0] == 2) id = id.subspan(1);
  if (id.size() == 4) {
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", id[0], id[1], id[2], id[3]);
    return text;
  }
  if (id.size() < 16) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET6, id.data(), text, sizeof text) == nullptr) return {};
  return text;
}

std::string Identifier(std::span<const std::uint8_t> area, std::uint32_t type, IdKind (*kindOf)(std::uint8_t)) {
  const std::vector<std::uint8_t> tlv = HostOrder(area);
  if (tlv.size() < kTlvHeader) return {};
  // The header is a big-endian 16-bit value at the start of the TLV.
  const std::uint32_t header = static_cast<std::uint32_t>(tlv[0]) << 8 | tlv[1];
  if (header >> 9 != type) return {};
  const std::size_t length = header & 0x1FF;
  if (length == 0) return {};
  const std::size_t idLength = std::min(length - 1, tlv.size() - kTlvHeader);
  const std::span<const std::uint8_t> id(tlv.data() + kTlvHeader, idLength);
  switch (kindOf(tlv[2])) {
    case IdKind::kMac: {
      if (id.size() < 6) return {};
      char text[24];
      std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", id[0], id[1], id[2], id[3], id[4], id[5]);
      return text;
    }
    case IdKind::kNetwork: return NetworkAddress(id);
    case IdKind::kText: return std::string(id.begin(), id.end());
    case IdKind::kNone: break;
  }
  return {};
}

IdKind ChassisKind(std::uint8_t subtype) {
  switch (subtype) {
    case 4: return IdKind::kMac;
    case 5: return IdKind::kNetwork;
    case 1: case 2: case 3: case 6: case 7: return IdKind::kText;
    default: return IdKind::kNone;
  }
}

IdKind PortKind(std::uint8_t subtype) {
  switch (subtype) {
    case 3: return IdKind::kMac;
    case 4: return IdKind::kNetwork;
    case 1: case 2: case 5: case 6: case 7: return IdKind::kText;
    default: return IdKind::kNone;
  }
}

}  // namespace

std::string GetRemoteChassisID(std::span<const std::uint8_t> area) {
  return Identifier(area, kLldpChassisIdTlv, ChassisKind);
}

std::string GetRemotePortID(std::span<const std::uint8_t> area) { return Identifier(area, kLldpPortIdTlv, PortKind); }

}  // namespace skelder::objects
