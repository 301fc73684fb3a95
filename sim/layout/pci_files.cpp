// /proc/bus/pci/devices (the form the host version selects) and /sys/bus/pci/devices/<dev>/
// with the id files, irq, resource and the binary config.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host_version.h"
#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"
#include "sim/pci_config.h"

namespace skelder::sim {
namespace {

constexpr std::uint64_t kBar0Size = 0x800000;
constexpr std::uint64_t kBar2Size = 0x10000;

// The major version the system reads the device list with: from the version file build
// writes, or without it from the kernel release (as the system falls back to uname).
std::uint32_t MajorVersion(const HostFacts& facts) {
  platform::HostVersion v;
  bool known = facts.esxi_version.empty()
                   ? platform::ParseReleaseVersion(facts.kernel_release.c_str(), &v)
                   : platform::ParseProductVersionLine(VersionFileLine(facts).c_str(), &v);
  return known ? v.major : platform::kDefaultHostMajor;
}

std::string Hex(std::uint32_t v, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*x\n", width, v);
  return text;
}

// One line of /proc/bus/pci/devices: [domain] bus-device-function word, vendor-device word, irq,
// seven base addresses (six BARs and the ROM) with their flags, seven sizes, the driver.
std::string DevicesLine(const Function& fn, bool with_domain) {
  const Adapter& a = *fn.adapter;
  std::uint64_t bar = a.Bar0Of(fn);
  std::uint64_t starts[7] = {bar | 0x4, 0, (bar + kBar0Size) | 0x4, 0, 0, 0, 0};
  std::uint64_t sizes[7] = {kBar0Size, 0, kBar2Size, 0, 0, 0, 0};
  char text[512];
  int n = 0;
  if (with_domain) n += std::snprintf(text + n, sizeof text - n, "%04x\t", a.domain);
  n += std::snprintf(text + n, sizeof text - n, "%02x%02x\t%04x%04x\t%x", a.bus, (fn.PciDevice() << 3) | fn.PciFunction(),
                     a.ids.vendor, fn.device_id, fn.irq);
  for (std::uint64_t s : starts) n += std::snprintf(text + n, sizeof text - n, "\t%16llx", static_cast<unsigned long long>(s));
  for (std::uint64_t s : sizes) n += std::snprintf(text + n, sizeof text - n, "\t%16llx", static_cast<unsigned long long>(s));
  std::snprintf(text + n, sizeof text - n, "\t%s\n", fn.driver->name.c_str());
  return text;
}

std::string Resource(const Function& fn) {
  std::uint64_t bar = fn.adapter->Bar0Of(fn);
  auto line = [](std::uint64_t start, std::uint64_t size, std::uint64_t flags) {
    char text[80];
    std::uint64_t end = size == 0 ? 0 : start + size - 1;
    std::snprintf(text, sizeof text, "0x%016llx 0x%016llx 0x%016llx\n", static_cast<unsigned long long>(start),
                  static_cast<unsigned long long>(end), static_cast<unsigned long long>(flags));
    return std::string(text);
  };
  std::string out = line(bar, kBar0Size, 0x140204);
  out += line(0, 0, 0);
  out += line(bar + kBar0Size, kBar2Size, 0x140204);
  for (int i = 3; i < 7; ++i) out += line(0, 0, 0);
  return out;
}

}  // namespace

void LayOutPciFiles(const Host& host, HostWriter& out) {
  std::uint32_t major = MajorVersion(host.facts);
  std::string devices;
  for (const Function* fn : host.functions) {
    const Adapter& a = *fn->adapter;
    devices += DevicesLine(*fn, major >= 5);
    char name[32];
    std::snprintf(name, sizeof name, "%04x:%02x:%02x.%x", a.domain, a.bus, fn->PciDevice(), fn->PciFunction());
    std::string dir = std::string("/sys/bus/pci/devices/") + name;
    out.File(dir + "/vendor", Hex(a.ids.vendor, 4));
    out.File(dir + "/device", Hex(fn->device_id, 4));
    out.File(dir + "/subsystem_vendor", Hex(a.ids.subsystem_vendor, 4));
    out.File(dir + "/subsystem_device", Hex(a.ids.subsystem, 4));
    out.File(dir + "/irq", std::to_string(fn->irq) + "\n");
    out.File(dir + "/resource", Resource(*fn));
    std::array<std::uint8_t, 256> config = ConfigSpace(*fn);
    out.Bytes(dir + "/config", config);
  }
  out.File("/proc/bus/pci/devices", devices);
}

}  // namespace skelder::sim
