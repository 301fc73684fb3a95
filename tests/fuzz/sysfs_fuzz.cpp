// The sysfs readers of a PCI device: "vendor", "device", "irq", "resource" and "config" below
// /sys/bus/pci/devices/<domain:bus:device.function>/ with any content, read for a device record
// and for an adapter record.
//
// Input: 16 bytes of the device (domain, bus, device, function, vendor, device id, irq, base
// address, configuration length), then vendor NUL device NUL irq NUL resource NUL config.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/host/pci_dev_record.h"
#include "vykmapi/host/pci_scan.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) return 0;
  PciDevRecord dev{};
  dev.domain_num = data[0] & 3;  // a few domains: the reader tries each from 0
  dev.bus = data[1];
  dev.dev = data[2] & 31;
  dev.func = data[3] & 7;
  dev.vendor_id = static_cast<std::uint16_t>(data[4] | (data[5] << 8));
  dev.device_id = static_cast<std::uint16_t>(data[6] | (data[7] << 8));
  dev.irq = data[8];
  dev.base_addr[0] = static_cast<std::uint64_t>(data[9] | (data[10] << 8) | (data[11] << 16)) << 12;
  dev.config_size = static_cast<std::uint32_t>(data[12] | (data[13] << 8));
  skelder::fuzz::Pieces pieces(data + 16, size - 16);

  char folder[64];
  std::snprintf(folder, sizeof folder, "/sys/bus/pci/devices/%04x:%02x:%02x.%d", dev.domain_num, dev.bus, dev.dev,
                dev.func);
  const std::string dir = folder;
  for (const char* name : {"/vendor", "/device", "/irq", "/resource"}) {
    skelder::fuzz::WriteHostFile(dir + name, pieces.Next());
  }
  skelder::fuzz::WriteHostFile(dir + "/config", pieces.Rest());

  const PciDevRecord before = dev;
  GetPciCfgData(&dev);
  Check(dev.vendor_id == before.vendor_id && dev.device_id == before.device_id && dev.bus == before.bus,
        "reading the configuration keeps the device's identity");
  Check(dev.domain_num == before.domain_num, "the domain is the one of the files");

  auto rec = std::make_unique<AdapterRecord>();
  rec->pci_domain = dev.domain_num;
  rec->pci_bus = dev.bus;
  rec->pci_device = dev.dev;
  rec->function_no = dev.func;
  GetPciBaseAddr(rec.get());
  skelder::fuzz::RemoveHostTree(dir);
  return 0;
}
