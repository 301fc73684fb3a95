// The PCI name database in pci.ids form: any database text, looked up for any ids, directly,
// through its index (the same answer) and through the naming of a device record, whose texts
// must end inside their buffers.
//
// Input: vendor, device, subsystem vendor, subsystem (four 16-bit words, little-endian), then
// the database text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "vykmapi/host/pci_dev_record.h"
#include "vykmapi/host/pci_names.h"

using skelder::fuzz::Check;

namespace {

constexpr const char* kDatabase = "/usr/share/hwdata/pci.ids";

std::uint16_t Word(const std::uint8_t* data) { return static_cast<std::uint16_t>(data[0] | (data[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  PciDevRecord dev{};
  dev.vendor_id = Word(data);
  dev.device_id = Word(data + 2);
  std::memcpy(&dev.config[44], data + 4, 4);
  const std::string database = skelder::fuzz::Text(data + 8, size - 8);

  const PciIdsMatch m = LookupPciIds(database, dev.vendor_id, dev.device_id, Word(data + 4), Word(data + 6));
  Check(m.vendor_found || !m.device_found, "a device is found only under its vendor");
  Check(m.device_found || !m.subsystem_found, "a subsystem is found only under its device");
  for (const std::string* text : {&m.vendor, &m.device, &m.subsystem}) {
    Check(text->find('\n') == std::string::npos, "a name holds no line end");
  }
  const PciIdsMatch indexed = PciIdsIndex(database).Lookup(dev.vendor_id, dev.device_id, Word(data + 4), Word(data + 6));
  Check(indexed.vendor_found == m.vendor_found && indexed.device_found == m.device_found &&
            indexed.subsystem_found == m.subsystem_found && indexed.vendor == m.vendor && indexed.device == m.device &&
            indexed.subsystem == m.subsystem,
        "the index finds what a look through the whole text finds");

  skelder::fuzz::WriteHostFile(kDatabase, database);
  char vendor[kPciVendorTextSize + 1];
  char product[kPciProductTextSize + 1];
  std::memset(vendor, 0x7f, sizeof vendor);
  std::memset(product, 0x7f, sizeof product);
  // The vendor text is left alone when the database does not know the vendor.
  vendor[0] = '\0';
  GetProdInfo(&dev, kDatabase, "", vendor, product, 0);
  Check(std::memchr(vendor, '\0', kPciVendorTextSize) != nullptr, "the vendor text ends inside its buffer");
  Check(std::memchr(product, '\0', kPciProductTextSize) != nullptr, "the product text ends inside its buffer");
  Check(vendor[kPciVendorTextSize] == '\x7f' && product[kPciProductTextSize] == '\x7f',
        "nothing is written past the buffers");
  return 0;
}
