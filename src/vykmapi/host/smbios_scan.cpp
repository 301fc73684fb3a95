// The SMBIOS entry point ("_SM_") in the BIOS area and the walk of its structure table: the
// BIOS and system structures are traced, the system structure gives the UUID.

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vykmapi/host/bios_scan.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::size_t kEntryFieldsEnd = 30;  // the entry point is read up to byte 29
constexpr std::uint8_t kTypeBios = 0;
constexpr std::uint8_t kTypeSystem = 1;
constexpr std::uint8_t kTypeEnd = 127;

void Trace(const char* line) { MapiDebugPrint(kLogError, "%s", line); }

// String n (from 1) of the structure whose strings start at `strings`, within `table`; empty
// for 0 or a string that is not there.
std::string StructureString(ByteView table, std::size_t strings, std::uint8_t n) {
  if (n == 0) return {};
  std::size_t p = strings;
  for (unsigned i = 1; table.Has(p, 1); ++i) {
    std::size_t end = p;
    while (table.Has(end, 1) && table.U8(end) != 0) ++end;
    if (!table.Has(end, 1) || end == p) return {};  // no terminator, or the set's end
    if (i == n) return std::string(reinterpret_cast<const char*>(table.data() + p), end - p);
    p = end + 1;
  }
  return {};
}

// Traces "<label><string>" when the string is there.
void TraceString(const char* label, ByteView table, std::size_t pos, std::size_t formatted, std::size_t field) {
  if (field >= formatted) return;
  std::string text = StructureString(table, pos + formatted, table.U8(pos + field));
  if (!text.empty()) MapiDebugPrint(kLogError, "%s%s", label, text.c_str());
}

}  // namespace

int WalkSmbiosStructures(VYK_ASF_TABLES* rec, ByteView table, std::uint32_t count) {
  int result = 0;
  bool end_seen = false;
  std::size_t pos = 0;
  while (true) {
    const std::size_t left = table.size() - pos;
    const std::size_t formatted = table.U8(pos + 1);
    if (left < 2 || formatted + 2 > left) {
      Trace("Corrupted SMBIOS information.");
      break;
    }
    const std::uint8_t type = table.U8(pos);
    if (type == kTypeBios) {
      TraceString("Vendor:\t\t\t", table, pos, formatted, 4);
      TraceString("BIOS version:\t\t", table, pos, formatted, 5);
      TraceString("BIOS date:\t\t\t", table, pos, formatted, 8);
      const bool acpi = formatted > 18 && (table.U8(pos + 18) & 1) != 0;
      Trace(acpi ? "ACPI:\t\t\t\tSupported" : "ACPI:\t\t\t\tNot supported");
    } else if (type == kTypeSystem) {
      TraceString("Manufacturer:\t\t", table, pos, formatted, 4);
      TraceString("Product Name:\t\t", table, pos, formatted, 5);
      TraceString("Version:\t\t\t", table, pos, formatted, 6);
      TraceString("Serial Number:\t\t", table, pos, formatted, 7);
      if (formatted >= 24 && table.Copy(pos + 8, sizeof rec->system_uuid, rec->system_uuid)) {
        std::string line = "System UuidGuid:\t\t";
        for (std::size_t i = 0; i < sizeof rec->system_uuid; ++i) {
          char byte[8];
          std::snprintf(byte, sizeof byte, i == 0 ? "0x%02X" : " 0x%02X", rec->system_uuid[i]);
          line += byte;
        }
        Trace(line.c_str());
        result = 1;
      }
    } else if (type == kTypeEnd) {
      end_seen = true;
    }
    if (count != 0) --count;
    if (count == 0) break;
    // Skip the strings to the double NUL.
    std::size_t p = pos + formatted;
    bool corrupted = table.size() - p < 2;
    while (!corrupted && !(table.U8(p) == 0 && table.U8(p + 1) == 0)) {
      if (table.size() - p < 3) corrupted = true;
      ++p;
    }
    if (corrupted) {
      Trace("Corrupted SMBIOS information.");
      break;
    }
    pos = p + 2;
    if (pos == table.size()) {
      if (!end_seen) Trace("Corrupted SMBIOS information.");
      break;
    }
  }
  return result;
}

int ScanSMBios(VYK_ASF_TABLES* rec, const std::uint8_t* image, std::uint32_t length, std::uint64_t /*physical_base*/) {
  const ByteView view(image, length);
  std::size_t at = view.size();
  for (std::size_t i = 0; view.Has(i, 4); i += 16) {
    if (std::memcmp(view.data() + i, "_SM_", 4) == 0) {
      at = i;
      break;
    }
  }
  if (at == view.size() || !view.Has(at, kEntryFieldsEnd)) {
    Trace("No SMBIOS information found.");
    return 0;
  }
  const ByteView entry = view.Sub(at, kEntryFieldsEnd);
  const unsigned major = entry.U8(6);
  const unsigned minor = entry.U8(7);
  if (major < 2 || (major == 2 && minor == 0)) {
    MapiDebugPrint(kLogError, "System SMBIOS version %u.%u is not supported.", major, minor);
    return 0;
  }
  MapiDebugPrint(kLogError, "SMBIOS version:\t\t%u.%u", major, minor);
  const std::uint16_t table_length = entry.U16(22);
  const std::uint32_t table_address = entry.U32(24);
  const std::uint16_t count = entry.U16(28);
  std::vector<std::uint8_t> table(table_length, 0);
  if (std::uint32_t s = VykmapiGetBIOS(table_address, table.data(), table_length); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "ScanSMBios() VykmapiGetBIOS() failed at addr(%016" PRIX64 ") len(%u) ret(%u)",
                   static_cast<std::uint64_t>(table_address), static_cast<unsigned>(table_length), s);
    return 0;
  }
  return WalkSmbiosStructures(rec, ByteView(table.data(), table.size()), count);
}
