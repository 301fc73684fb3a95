#pragma once
// Names of PCI devices from a name database in pci.ids form: vendor lines with the id at
// column 0, device lines behind one tab, subsystem lines (subsystem vendor, subsystem id,
// name) behind two.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vykmapi/host/pci_dev_record.h"

// The most of a name database that is read (the distribution's holds about 1.5 MB).
inline constexpr std::size_t kMaxPciIdsBytes = 32 * 1024 * 1024;
inline constexpr std::size_t kPciVendorTextSize = 80;
inline constexpr std::size_t kPciProductTextSize = 512;
inline constexpr const char* kDriverIdsFile = "/usr/share/hwdata/driver.pciids.d/pwf2x.ids";

// What one lookup found. Names are the line's text after the ids, up to the line end.
struct PciIdsMatch {
  bool vendor_found = false;
  bool device_found = false;
  bool subsystem_found = false;
  std::string vendor;
  std::string device;
  std::string subsystem;
};

// Looks the ids up in the text of a database.
PciIdsMatch LookupPciIds(std::string_view database, std::uint16_t vendor, std::uint16_t device,
                         std::uint16_t subsystem_vendor, std::uint16_t subsystem);

// Where each vendor's block begins in a database text (the first vendor line of that id), found
// in one pass over its lines; a lookup then reads that vendor's block only. The text outlives it.
class PciIdsIndex {
 public:
  explicit PciIdsIndex(std::string_view database);
  // The same answer as LookupPciIds over the whole text.
  PciIdsMatch Lookup(std::uint16_t vendor, std::uint16_t device, std::uint16_t subsystem_vendor,
                     std::uint16_t subsystem) const;

 private:
  struct VendorLine {
    std::uint16_t vendor;
    std::uint32_t offset;
  };
  std::string_view database_;
  std::vector<VendorLine> vendor_lines_;  // by vendor id, one each: its first line
};

// Names `dev` from the maker's database (for the line's vendors, when `maker_ids` is not empty)
// or the system database. -1 when no path is usable (the texts then say "Unknown vendor" and
// "Unknown device"), else 0. `vendor_out` holds kPciVendorTextSize bytes, `product_out`
// kPciProductTextSize. With `try_driver_file`, a device the database does not know is looked up
// in the driver's own name file.
int GetProdInfo(const PciDevRecord* dev, const char* sys_ids, const char* maker_ids, char* vendor_out,
                char* product_out, std::uint32_t try_driver_file);
// The same for a header its reader answers (the subsystem ids, bytes 44 to 47, are asked for only
// by a database lookup).
int GetProdInfo(const PciHeader& header, const char* sys_ids, const char* maker_ids, char* vendor_out,
                char* product_out, std::uint32_t try_driver_file);

// Marks a database path that lies in a folder other users may write (the working folder): from
// now on it is read, for every lookup, only as a regular file with one name (never through a
// link) of the effective user or root that group and others cannot write; else it counts as
// missing (traced).
void ReadPciIdsOnlyWhenOwned(const std::string& path);
// Whether the database at `path` can be read (in a scope, its text is kept for the lookups).
bool PciIdsReadable(const char* path);

// While a scope is alive, each database file is read once and its text kept for every lookup.
class PciIdsScope {
 public:
  PciIdsScope();
  ~PciIdsScope();
  PciIdsScope(const PciIdsScope&) = delete;
  PciIdsScope& operator=(const PciIdsScope&) = delete;
};
