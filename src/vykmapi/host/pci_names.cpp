#include "vykmapi/host/pci_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/host_path.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/scanned_files.h"

namespace {

// A database as read (null when the file cannot be read; within a scan pass the pass's own read)
// and, once a lookup asked for it, its index.
struct Database {
  ScannedText text;
  std::unique_ptr<PciIdsIndex> index;
  // What each set of ids found (the functions of an adapter ask for the same ids).
  std::map<std::uint64_t, PciIdsMatch> found;

  const PciIdsMatch& Lookup(std::uint16_t vendor, std::uint16_t device, std::uint16_t subsystem_vendor,
                            std::uint16_t subsystem) {
    const std::uint64_t ids = std::uint64_t{vendor} << 48 | std::uint64_t{device} << 32 |
                              std::uint64_t{subsystem_vendor} << 16 | subsystem;
    auto it = found.find(ids);
    if (it != found.end()) return it->second;
    if (!index) index = std::make_unique<PciIdsIndex>(*text);
    return found.emplace(ids, index->Lookup(vendor, device, subsystem_vendor, subsystem)).first->second;
  }
};

// The databases of the active scope, by host path (looked up by the caller's text, without a
// string made for each lookup).
using Databases = std::map<std::string, Database, std::less<>>;
Databases* g_scope = nullptr;

// Database paths in folders that other users may write: read only as files they cannot have put
// there or changed.
std::set<std::string>& OwnedOnlyPaths() {
  static std::set<std::string> paths;
  return paths;
}

ScannedText ReadDatabase(const char* path) {
  if (OwnedOnlyPaths().count(path) != 0) {
    std::string text;
    if (skelder::platform::ReadOwnedFile(skelder::platform::HostPath(path), kMaxPciIdsBytes, &text)) {
      return std::make_shared<const std::string>(std::move(text));
    }
    if (errno != ENOENT) {
      MapiDebugPrint(kLogInfo, "%s is not a file of this user or root that only its owner may write; not used\n", path);
    }
    return nullptr;
  }
  return ScannedHostText(path, kMaxPciIdsBytes);
}

// The database of `path`: the scope's, or `local` read now without a scope.
Database& DatabaseAt(const char* path, Database* local) {
  if (g_scope == nullptr) {
    local->text = ReadDatabase(path);
    return *local;
  }
  auto it = g_scope->find(std::string_view(path));
  if (it == g_scope->end()) it = g_scope->emplace(path, Database{ReadDatabase(path), nullptr, {}}).first;
  return it->second;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A hexadecimal id at the start of `text`, followed by a blank or tab; the rest after it.
bool ParseId(std::string_view* text, std::uint32_t* id) {
  std::size_t n = 0;
  std::uint32_t value = 0;
  while (n < text->size() && IsHex((*text)[n]) && n < 8) {
    char c = (*text)[n];
    value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    ++n;
  }
  if (n == 0 || n == text->size() || ((*text)[n] != ' ' && (*text)[n] != '\t')) return false;
  *id = value;
  text->remove_prefix(n);
  return true;
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

void Copy(char* out, std::size_t size, std::string_view text) {
  std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

void ReadPciIdsOnlyWhenOwned(const std::string& path) { OwnedOnlyPaths().insert(path); }

bool PciIdsReadable(const char* path) {
  Database local;
  return DatabaseAt(path, &local).text != nullptr;
}

PciIdsScope::PciIdsScope() {
  if (g_scope == nullptr) g_scope = new Databases();
}

PciIdsScope::~PciIdsScope() {
  delete g_scope;
  g_scope = nullptr;
}

namespace {

// The next line of `text` (without its end) and the rest after it; the last line keeps all its
// characters, also without a line end.
std::string_view NextLine(std::string_view* text) {
  const std::size_t end = text->find('\n');
  const std::string_view line = text->substr(0, end);
  text->remove_prefix(end == std::string_view::npos ? text->size() : end + 1);
  return line;
}

bool Skipped(std::string_view line) { return line.empty() || line.front() == '#'; }

// The lookup from `database` on: the first vendor line with the vendor's id, its device and the
// device's subsystem line.
PciIdsMatch LookupFrom(std::string_view database, std::uint16_t vendor, std::uint16_t device,
                       std::uint16_t subsystem_vendor, std::uint16_t subsystem) {
  PciIdsMatch m;
  enum { kSeekVendor, kInVendor, kInDevice } where = kSeekVendor;
  while (!database.empty()) {
    const std::string_view line = NextLine(&database);
    if (Skipped(line)) continue;
    std::uint32_t id = 0;
    if (line.front() != '\t') {
      if (where != kSeekVendor) break;  // the next vendor (or class) ends the vendor's block
      std::string_view rest = line;
      if (ParseId(&rest, &id) && id == vendor) {
        m.vendor_found = true;
        m.vendor = SkipBlanks(rest);
        where = kInVendor;
      }
      continue;
    }
    if (where == kSeekVendor) continue;
    const bool two_tabs = line.size() > 1 && line[1] == '\t';
    if (!two_tabs) {
      if (where == kInDevice) break;  // the device's subsystem lines are over
      std::string_view rest = line.substr(1);
      if (ParseId(&rest, &id) && id == device) {
        m.device_found = true;
        m.device = SkipBlanks(rest);
        where = kInDevice;
      }
      continue;
    }
    if (where != kInDevice) continue;
    std::string_view rest = line.substr(2);
    std::uint32_t sub_vendor = 0, sub_id = 0;
    if (!ParseId(&rest, &sub_vendor)) continue;
    rest = SkipBlanks(rest);
    if (!ParseId(&rest, &sub_id)) continue;
    if (sub_vendor == subsystem_vendor && sub_id == subsystem) {
      m.subsystem_found = true;
      m.subsystem = SkipBlanks(rest);
      break;
    }
  }
  return m;
}

}  // namespace

PciIdsMatch LookupPciIds(std::string_view database, std::uint16_t vendor, std::uint16_t device,
                         std::uint16_t subsystem_vendor, std::uint16_t subsystem) {
  return LookupFrom(database, vendor, device, subsystem_vendor, subsystem);
}

PciIdsIndex::PciIdsIndex(std::string_view database) : database_(database) {
  // Offsets are kept in 32 bits: a database is read up to kMaxPciIdsBytes.
  std::string_view rest = database;
  while (!rest.empty()) {
    const std::size_t at = database.size() - rest.size();
    const std::string_view line = NextLine(&rest);
    if (Skipped(line) || line.front() == '\t') continue;
    std::string_view text = line;
    std::uint32_t id = 0;
    if (ParseId(&text, &id) && id <= 0xFFFF) {
      vendor_lines_.push_back({static_cast<std::uint16_t>(id), static_cast<std::uint32_t>(at)});
    }
  }
  // Sorted by id, the first line of each id kept (in text order, a stable sort keeps it first).
  std::stable_sort(vendor_lines_.begin(), vendor_lines_.end(),
                   [](const VendorLine& a, const VendorLine& b) { return a.vendor < b.vendor; });
  vendor_lines_.erase(std::unique(vendor_lines_.begin(), vendor_lines_.end(),
                                  [](const VendorLine& a, const VendorLine& b) { return a.vendor == b.vendor; }),
                      vendor_lines_.end());
}

PciIdsMatch PciIdsIndex::Lookup(std::uint16_t vendor, std::uint16_t device, std::uint16_t subsystem_vendor,
                                std::uint16_t subsystem) const {
  const auto it = std::lower_bound(vendor_lines_.begin(), vendor_lines_.end(), vendor,
                                   [](const VendorLine& line, std::uint16_t id) { return line.vendor < id; });
  if (it == vendor_lines_.end() || it->vendor != vendor) return {};
  return LookupFrom(database_.substr(it->offset), vendor, device, subsystem_vendor, subsystem);
}

int GetProdInfo(const PciHeader& dev, const char* sys_ids, const char* maker_ids, char* vendor_out,
                char* product_out, std::uint32_t try_driver_file) {
  MapiDebugPrint(kLogInfo, "GetProdInfo: enter, pSysPciIdsFile = %s, pPelrPciFile = %s\n", sys_ids ? sys_ids : "",
                 maker_ids ? maker_ids : "");
  const bool maker = skelder::product::IsLineVendor(dev.VendorId()) && maker_ids != nullptr && maker_ids[0] != '\0';
  const char* path = maker ? maker_ids : sys_ids;
  if (path == nullptr || path[0] == '\0') {
    std::snprintf(vendor_out, kPciVendorTextSize, "%s %x", "Unknown vendor", dev.VendorId());
    std::snprintf(product_out, kPciProductTextSize, "%s %x", "Unknown device", dev.DeviceId());
    MapiDebugPrint(kLogInfo, "PCI_IDS_FILE is NULL\n");
    return -1;
  }
  MapiDebugPrint(kLogInfo, "GetProdInfo: Access pci.ids at %s \n", path);
  Database local;
  Database& db = DatabaseAt(path, &local);
  if (!db.text) {
    MapiDebugPrint(kLogInfo, "GetProdInfo: fopen() pipe_fp1 failed.\n");
    return 0;
  }
  // Within a scope the database is looked up through its index, each set of ids once; a single
  // lookup reads it through.
  const PciIdsMatch m =
      g_scope != nullptr ? db.Lookup(dev.VendorId(), dev.DeviceId(), dev.U16(44), dev.U16(46))
                         : LookupPciIds(*db.text, dev.VendorId(), dev.DeviceId(), dev.U16(44),
                                        dev.U16(46));
  MapiDebugPrint(kLogInfo, "GetProdInfo: vendor %x %s.\n", dev.VendorId(), m.vendor_found ? "found" : "not found");
  if (m.vendor_found) Copy(vendor_out, kPciVendorTextSize, m.vendor);
  MapiDebugPrint(kLogInfo, "GetProdInfo: device %x %s.\n", dev.DeviceId(), m.device_found ? "found" : "not found");
  if (!m.device_found) {
    if (try_driver_file == 0) {
      std::snprintf(product_out, kPciProductTextSize, "%s %x ", "Unknown device", dev.DeviceId());
      return 0;
    }
    vendor_out[0] = '\0';
    product_out[0] = '\0';
    Database driver_file;
    if (DatabaseAt(kDriverIdsFile, &driver_file).text) {
      MapiDebugPrint(kLogInfo, "PCI_IDS_FILE(%d) found at %s\n", 0, kDriverIdsFile);
      return GetProdInfo(dev, kDriverIdsFile, "", vendor_out, product_out, 0);
    }
    MapiDebugPrint(kLogInfo, "FindPciIdsFile: pci.ids does not exist (%d).\n", 2);
    std::snprintf(product_out, kPciProductTextSize, "%s %x ", "Unknown device", dev.DeviceId());
    return 0;
  }
  Copy(product_out, kPciProductTextSize, m.subsystem_found ? m.subsystem : m.device);
  MapiDebugPrint(kLogInfo, "GetProdInfo: pProd = %s.\n", product_out);
  return 0;
}

int GetProdInfo(const PciDevRecord* dev, const char* sys_ids, const char* maker_ids, char* vendor_out,
                char* product_out, std::uint32_t try_driver_file) {
  return GetProdInfo(ScannedHeader(*dev), sys_ids, maker_ids, vendor_out, product_out, try_driver_file);
}
