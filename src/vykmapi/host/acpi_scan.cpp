// The ACPI root pointer ("RSD PTR ") in a BIOS image, its root (RSDT) or extended (XSDT) system
// description table, and the "ASF!" table among the tables that one names.

#include <cinttypes>
#include <cstring>
#include <string>
#include <vector>

#include "vykmapi/host/bios_scan.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::size_t kRootPointerLength = 20;
constexpr std::size_t kExtendedPointerLength = 36;
constexpr std::uint32_t kHeaderLength = 36;
// The largest root or extended table taken (16,380 or 8,190 entries), and the largest "ASF!".
constexpr std::uint32_t kMaxRootTableLength = 0x10000;
constexpr std::uint32_t kMaxAsfLength = 0x10000;
constexpr std::uint32_t kEntryRead = 4096;

void Trace(const char* line) { MapiDebugPrint(kLogError, "%s", line); }

std::string Text(ByteView v, std::size_t offset, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && v.Has(offset + i, 1) && v.U8(offset + i) != 0; ++i) {
    out += static_cast<char>(v.U8(offset + i));
  }
  return out;
}

// The root or extended table at `address`: its entries, or false when it is refused.
bool ReadRootTable(std::uint64_t address, bool extended, std::vector<std::uint64_t>* entries) {
  const char* name = extended ? "XSDT" : "RSDT";
  std::uint8_t head[8] = {};
  if (std::uint32_t s = VykmapiGetBIOS(address, head, sizeof head); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "ScanACPI() VykmapiGetBIOS() failed at addr(%#016" PRIx64 ") len(%u) ret(%u)", address,
                   static_cast<unsigned>(sizeof head), s);
    return false;
  }
  const ByteView h(head, sizeof head);
  const std::uint32_t length = h.U32(4);
  if (std::memcmp(head, name, 4) != 0 || length < kHeaderLength || length > kMaxRootTableLength) {
    MapiDebugPrint(kLogError, "Corrupted %s information.", name);
    return false;
  }
  MapiDebugPrint(kLogError, "%s table length:\t %u bytes", name, length);
  std::vector<std::uint8_t> table(length, 0);
  if (std::uint32_t s = VykmapiGetBIOS(address, table.data(), length); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "ScanACPI() VykmapiGetBIOS() failed at addr(%#016" PRIx64 ") len(%u) ret(%u)", address,
                   length, s);
    return false;
  }
  const ByteView t(table.data(), table.size());
  if (t.Sum8(length) != 0) {
    Trace("RSDT/XSDT corrupted\n");
    return false;
  }
  const std::size_t width = extended ? 8 : 4;
  const std::size_t count = (length - kHeaderLength) / width;
  MapiDebugPrint(kLogError, "%s number of tables :\t%u\n", name, static_cast<unsigned>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderLength + i * width;
    const std::uint64_t entry = extended ? t.U64(at) : t.U32(at);
    MapiDebugPrint(kLogError, "ScanACPI() entries %u at %#016" PRIx64, static_cast<unsigned>(i), entry);
    entries->push_back(entry);
  }
  return true;
}

// Reads the tables the entries name, in order, and decodes the first "ASF!" into the record
// (*found 1 when that succeeded). A failed read or a refused "ASF!" ends the search.
void FindAsf(VYK_ASF_TABLES* rec, const std::vector<std::uint64_t>& entries, std::uint32_t* found) {
  std::vector<std::uint8_t> table(kEntryRead, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint64_t address = entries[i];
    if (std::uint32_t s = VykmapiGetBIOS(address, table.data(), kEntryRead); s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "ScanACPI() VykmapiGetBIOS failed at addr(%#016" PRIx64 ") len(%u) ret(%u)", address,
                     kEntryRead, s);
      return;
    }
    MapiDebugPrint(kLogError, "ScanACPI() entries %u at %#016" PRIx64 " %c%c%c%c", static_cast<unsigned>(i), address,
                   table[0], table[1], table[2], table[3]);
    if (std::memcmp(table.data(), "ASF!", 4) != 0) continue;
    const std::uint32_t length = ByteView(table.data(), table.size()).U32(4);
    if (length > kMaxAsfLength) {
      Trace("ASF! corrupted\n");
      return;
    }
    if (length > kEntryRead) {
      table.assign(length, 0);
      if (std::uint32_t s = VykmapiGetBIOS(address, table.data(), length); s != VYKMAPI_OK) {
        MapiDebugPrint(kLogError, "ScanACPI()() VykmapiGetBIOS() failed at addr(%#016" PRIx64 ") len(%u) ret(%u)",
                       address, length, s);
        return;
      }
    }
    if (ByteView(table.data(), table.size()).Sum8(length) != 0) {
      Trace("ASF! corrupted\n");
      return;
    }
    *found = static_cast<std::uint32_t>(ParseAsfTable(rec, table.data(), length));
    return;
  }
}

}  // namespace

int ScanACPI(VYK_ASF_TABLES* rec, const std::uint8_t* image, std::uint32_t length, std::uint64_t physical_base,
             std::uint32_t* found) {
  const ByteView view(image, length);
  std::size_t at = view.size();
  for (std::size_t i = 0; view.Has(i, kRootPointerLength); i += 16) {
    if (std::memcmp(view.data() + i, "RSD PTR ", 8) == 0) {
      at = i;
      break;
    }
  }
  if (at == view.size()) {
    Trace("No ACPI table found");
    return 0;
  }
  MapiDebugPrint(kLogError, "ACPI found at %#016" PRIx64, physical_base + at);
  const ByteView rsdp = view.Sub(at, view.size() - at);
  if (rsdp.Sum8(kRootPointerLength) != 0) {
    Trace("ACPI corrupted");
    return 1;
  }
  const unsigned revision = rsdp.U8(15);
  const std::uint32_t rsdt = rsdp.U32(16);
  bool extended = false;
  if (revision == 2) {
    const std::uint32_t ext_length = rsdp.U32(20);
    // The extended pointer lies within the image and sums to 0 over its own length.
    const bool whole = rsdp.Has(0, kExtendedPointerLength) &&
                       (ext_length == 0 || (rsdp.Has(0, ext_length) && rsdp.Sum8(ext_length) == 0));
    if (!whole) {
      Trace("XSDT PTR corrupted, using RSDT");
    } else {
      extended = true;
    }
  }
  Trace(" ");
  Trace("ACPI Table:");
  MapiDebugPrint(kLogError, "OEM ID:\t\t\t%s", Text(rsdp, 9, 6).c_str());
  MapiDebugPrint(kLogError, "Revision:\t\t\t%u", revision);
  MapiDebugPrint(kLogError, "Rsdt addr:\t\t\t%#08X", rsdt);
  if (extended) {
    MapiDebugPrint(kLogError, "Length:\t\t\t%u", rsdp.U32(20));
    MapiDebugPrint(kLogError, "Xsdt addr:\t\t%#016" PRIx64, rsdp.U64(24));
  }
  Trace(" ");
  std::vector<std::uint64_t> entries;
  if (!ReadRootTable(extended ? rsdp.U64(24) : rsdt, extended, &entries)) return 1;
  FindAsf(rec, entries, found);
  return 1;
}
