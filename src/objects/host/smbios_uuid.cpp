#include "objects/host/smbios_uuid.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::size_t kEntryPointLength = 0x1F;
constexpr std::size_t kSystemInfoLength = 0x18;  // through the UUID at offset 8
constexpr std::uint8_t kSystemInfoType = 1;
constexpr std::uint8_t kEndOfTableType = 127;

std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32At(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Corrupted() { TraceLevel(kTraceDebug, "Corrupted SMBIOS information.\r\n"); }

void TraceUuid(const std::uint8_t* uuid) {
  std::string text = "System UuidGuid:\t";
  for (int i = 0; i < 16; ++i) {
    char byte[8];
    std::snprintf(byte, sizeof byte, i == 0 ? "0x%02X" : " 0x%02X", uuid[i]);
    text += byte;
  }
  text += "\r\n";
  TraceLevel(kTraceDebug, text);
}

// The offset just past the string set that starts at `p`, or 0 when the table ends first.
std::size_t SkipStrings(const std::vector<std::uint8_t>& table, std::size_t p) {
  while (true) {
    const std::size_t left = table.size() - p;
    if (left < 2) return 0;
    if (table[p] == 0 && table[p + 1] == 0) return p + 2;
    if (left < 3) return 0;
    ++p;
  }
}

}  // namespace

int ParseSMBIOSForUUID(std::uint8_t uuid[16], const std::uint8_t* area, std::size_t length, BiosReader read) {
  if (length < 1) {
    TraceLevel(kTraceDebug, "No SMBIOS information found.\r\n");
    return 0;
  }
  std::size_t anchor = length;
  for (std::size_t at = 0; at + 4 <= length; at += 16) {
    if (std::memcmp(area + at, "_SM_", 4) == 0) {
      anchor = at;
      break;
    }
  }
  if (anchor == length || length - anchor < kEntryPointLength) {
    TraceLevel(kTraceDebug, "No SMBIOS information found.\r\n");
    return 0;
  }
  const std::uint8_t* entry = area + anchor;
  const unsigned major = entry[6];
  const unsigned minor = entry[7];
  if (major < 2 || (major == 2 && minor == 0)) {
    TraceLevel(kTraceDebug, "System SMBIOS version %u.%u is not supported.\r\n", major, minor);
    return 0;
  }
  TraceLevel(kTraceDebug, "SMBIOS version:\t\t%u.%u\r\n", major, minor);
  const std::uint16_t tableLength = U16At(entry + 0x16);
  const std::uint32_t tableAddress = U32At(entry + 0x18);
  const std::uint16_t count = U16At(entry + 0x1C);
  std::vector<std::uint8_t> table(tableLength, 0);
  const std::uint32_t rc = tableLength == 0 ? 0 : read(tableAddress, table.data(), tableLength);
  if (rc != 0) {
    TraceLevel(kTraceDebug, "VykmapiGetBIOS failed at addr(%016" PRIX64 ") len(%u) ret(%u)\r\n",
               static_cast<std::uint64_t>(tableAddress), static_cast<unsigned>(tableLength), rc);
    return 0;
  }
  int found = 0;
  bool endSeen = false;
  std::size_t pos = 0;
  for (unsigned n = 0; n < count; ++n) {
    const std::size_t left = table.size() - pos;
    if (left == 0) {
      if (!endSeen) Corrupted();
      return found;
    }
    if (left < 2 || static_cast<std::size_t>(table[pos + 1]) + 2 > left) {
      Corrupted();
      return found;
    }
    const std::uint8_t type = table[pos];
    const std::size_t formatted = table[pos + 1];
    if (type == kSystemInfoType && formatted >= kSystemInfoLength) {
      std::memcpy(uuid, table.data() + pos + 8, 16);
      TraceUuid(uuid);
      found = 1;
    } else if (type == kEndOfTableType) {
      endSeen = true;
    }
    if (n + 1 == count) break;
    const std::size_t next = SkipStrings(table, pos + formatted);
    if (next == 0) {
      Corrupted();
      return found;
    }
    pos = next;
  }
  return found;
}

}  // namespace skelder::objects
