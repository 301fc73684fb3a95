// The host's PCI device list (/proc/bus/pci/devices) with any content, in both line forms: every
// line taken gives one whole device record.
//
// Input: one byte choosing the form (even: 17 fields, odd: 18), then the file's content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/base/buf_list.h"
#include "vykmapi/earlier/pci_dev_list.h"
#include "vykmapi/host/pci_dev_record.h"
#include "vykmapi/host/pci_scan.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t major = (data[0] & 1) != 0 ? 5 : 4;
  skelder::fuzz::WriteHostFile("/proc/bus/pci/devices", skelder::fuzz::Text(data + 1, size - 1));
  BUF_LIST* list = ReadPciDeviceList(major);
  Check(list != nullptr, "the list is made");
  for (BUF_NODE* n = BufListNext(list, nullptr); n != nullptr; n = BufListNext(list, n)) {
    Check(n->data != nullptr && n->length == sizeof(PciDevRecord), "each entry is one device record");
    const auto* dev = reinterpret_cast<const PciDevRecord*>(n->data);
    Check(dev->func < 8 && dev->dev < 32, "device and function fit their fields");
  }
  FreePciDevList(list);
  return 0;
}
