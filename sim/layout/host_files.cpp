// /etc/vmware/ft-vmk-version and the PCI name databases: the maker's kolv_pci.ids with the
// line's vendors, devices and boards, and the system pci.ids.

#include <cstdio>
#include <set>
#include <string>

#include "platform/product_data.h"
#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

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
      for (const product::Board& b : product::kBoards) {
        if (b.ids.vendor_id != vendor || b.ids.device_id != d.device_id) continue;
        std::snprintf(line, sizeof line, "\t\t%04x %04x  %s\n", b.ids.subsystem_vendor_id, b.ids.subsystem_id, b.name);
        text += line;
      }
    }
  }
  return text;
}

}  // namespace

void LayOutHostFiles(const Host& host, HostWriter& out) {
  if (host.facts.esxi_version.empty()) {
    out.Remove("/etc/vmware/ft-vmk-version");
  } else {
    out.File("/etc/vmware/ft-vmk-version", "product-version = " + host.facts.esxi_version + "\n");
  }
  std::string db = NameDatabase();
  out.File("/usr/share/kolv_pci.ids", db);
  out.File("/usr/share/hwdata/pci.ids", db);
}

}  // namespace skelder::sim
