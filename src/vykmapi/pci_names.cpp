#include "vykmapi/pci_names.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/host_path.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "vykmapi/mapi_log.h"
#include "vykmapi/storage_children.h"

namespace {

// Database texts of the active scope, by host path; a file that cannot be read maps to nullopt.
std::map<std::string, std::optional<std::string>>* g_scope = nullptr;

std::optional<std::string> ReadDatabase(const char* path) {
  std::string text;
  if (!ReadScannedHostFile(path, kMaxPciIdsBytes, &text)) return std::nullopt;
  return text;
}

const std::optional<std::string>& Database(const char* path, std::optional<std::string>* local) {
  if (g_scope == nullptr) {
    *local = ReadDatabase(path);
    return *local;
  }
  auto it = g_scope->find(path);
  if (it == g_scope->end()) it = g_scope->emplace(path, ReadDatabase(path)).first;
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

PciIdsScope::PciIdsScope() {
  if (g_scope == nullptr) g_scope = new std::map<std::string, std::optional<std::string>>();
}

PciIdsScope::~PciIdsScope() {
  delete g_scope;
  g_scope = nullptr;
}

PciIdsMatch LookupPciIds(std::string_view database, std::uint16_t vendor, std::uint16_t device,
                         std::uint16_t subsystem_vendor, std::uint16_t subsystem) {
  PciIdsMatch m;
  enum { kSeekVendor, kInVendor, kInDevice } where = kSeekVendor;
  while (!database.empty()) {
    std::size_t end = database.find('\n');
    // The last line keeps all its characters, also without a line end.
    std::string_view line = database.substr(0, end);
    database.remove_prefix(end == std::string_view::npos ? database.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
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

int GetProdInfo(const PciDevRecord* dev, const char* sys_ids, const char* maker_ids, char* vendor_out,
                char* product_out, std::uint32_t try_driver_file) {
  MapiDebugPrint(kLogInfo, "GetProdInfo: enter, pSysPciIdsFile = %s, pPelrPciFile = %s\n", sys_ids ? sys_ids : "",
                 maker_ids ? maker_ids : "");
  const bool maker = skelder::product::IsLineVendor(dev->vendor_id) && maker_ids != nullptr && maker_ids[0] != '\0';
  const char* path = maker ? maker_ids : sys_ids;
  if (path == nullptr || path[0] == '\0') {
    std::snprintf(vendor_out, kPciVendorTextSize, "%s %x", "Unknown vendor", dev->vendor_id);
    std::snprintf(product_out, kPciProductTextSize, "%s %x", "Unknown device", dev->device_id);
    MapiDebugPrint(kLogInfo, "PCI_IDS_FILE is NULL\n");
    return -1;
  }
  MapiDebugPrint(kLogInfo, "GetProdInfo: Access pci.ids at %s \n", path);
  std::optional<std::string> local;
  const std::optional<std::string>& db = Database(path, &local);
  if (!db) {
    MapiDebugPrint(kLogInfo, "GetProdInfo: fopen() pipe_fp1 failed.\n");
    return 0;
  }
  const PciIdsMatch m = LookupPciIds(*db, dev->vendor_id, dev->device_id, ConfigU16(*dev, 44), ConfigU16(*dev, 46));
  MapiDebugPrint(kLogInfo, "GetProdInfo: vendor %x %s.\n", dev->vendor_id, m.vendor_found ? "found" : "not found");
  if (m.vendor_found) Copy(vendor_out, kPciVendorTextSize, m.vendor);
  MapiDebugPrint(kLogInfo, "GetProdInfo: device %x %s.\n", dev->device_id, m.device_found ? "found" : "not found");
  if (!m.device_found) {
    if (try_driver_file == 0) {
      std::snprintf(product_out, kPciProductTextSize, "%s %x ", "Unknown device", dev->device_id);
      return 0;
    }
    vendor_out[0] = '\0';
    product_out[0] = '\0';
    std::optional<std::string> driver_file;
    if (Database(kDriverIdsFile, &driver_file)) {
      MapiDebugPrint(kLogInfo, "PCI_IDS_FILE(%d) found at %s\n", 0, kDriverIdsFile);
      return GetProdInfo(dev, kDriverIdsFile, "", vendor_out, product_out, 0);
    }
    MapiDebugPrint(kLogInfo, "FindPciIdsFile: pci.ids does not exist (%d).\n", 2);
    std::snprintf(product_out, kPciProductTextSize, "%s %x ", "Unknown device", dev->device_id);
    return 0;
  }
  Copy(product_out, kPciProductTextSize, m.subsystem_found ? m.subsystem : m.device);
  MapiDebugPrint(kLogInfo, "GetProdInfo: pProd = %s.\n", product_out);
  return 0;
}
