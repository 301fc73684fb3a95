// /etc/vmware/ft-vmk-version and the PCI name databases: the maker's kolv_pci.ids with the
// line's vendors, devices and the boards of the adapter-model data set, and the system pci.ids (the distribution's database of
// this machine, or the line's database when the machine has none).

#include <cstdio>
#include <fstream>
#include <sstream>
#include <optional>
#include <set>
#include <string>

#include "platform/adapter_models.h"
#include "platform/host_version.h"
#include "platform/product_data.h"
#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

// Debian's pci.ids package.
constexpr const char* kSystemPciIds = "/usr/share/misc/pci.ids";

std::string NameDatabase() {
  std::string text = "# PCI ids of the adapter line\n";
  char line[256];
  for (std::uint32_t vendor : product::kLineVendorIds) {
    const char* vname = vendor == product::kMakerVendorId ? product::kMakerVendorName : product::kPelorinVendorName;
    std::snprintf(line, sizeof line, "%04x  %s\n", vendor, vname);
    text += line;
    for (const product::DeviceName& d : product::kDeviceNames) {
      if (d.vendor_id != vendor) continue;
      std::snprintf(line, sizeof line, "\t%04x  %s\n", d.device_id, d.name);
      text += line;
      // The device's boards of the adapter-model data set, each once.
      std::set<std::pair<std::uint32_t, std::uint32_t>> listed;
      for (const product::AdapterModelEntry& b : product::AdapterModelTable) {
        if (b.vendor_id != vendor || b.device_id != d.device_id) continue;
        if (!listed.insert({b.subsystem_vendor_id, b.subsystem_id}).second) continue;
        std::snprintf(line, sizeof line, "\t\t%04x %04x  %s\n", b.subsystem_vendor_id, b.subsystem_id, b.model_name.c_str());
        text += line;
      }
    }
  }
  return text;
}

// The distribution's name database, read once per process.
const std::string* SystemDatabase() {
  static const std::optional<std::string> text = []() -> std::optional<std::string> {
    std::ifstream in(kSystemPciIds, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream whole;
    whole << in.rdbuf();
    return whole.str();
  }();
  return text ? &*text : nullptr;
}

}  // namespace

std::string VersionFileLine(const HostFacts& facts) { return "product-version = " + facts.esxi_version + "\n"; }

void LayOutHostFiles(const Host& host, HostWriter& out) {
  if (!host.facts.esxi_version.empty()) out.File(platform::kHostVersionFile, VersionFileLine(host.facts));
  std::string db = NameDatabase();
  out.File("/usr/share/kolv_pci.ids", db);
  const std::string* system = SystemDatabase();
  out.File("/usr/share/hwdata/pci.ids", system != nullptr ? *system : db);
  // The kernel's statistics, of which the system reads the boot time alone.
  out.File("/proc/stat", "cpu  0 0 0 0 0 0 0 0 0 0\nbtime " + std::to_string(host.facts.boot_time) + "\n");
  // Every host has it; the library keeps its log and parameter files there.
  out.Folder("/var/tmp");
  // The firmware tool keeps the components of a bundle there while it programs them.
  out.Folder("/tmp");
}

}  // namespace skelder::sim
