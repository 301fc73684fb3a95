#pragma once
// The PCI device scan: the host's PCI device list with each device's configuration header,
// the name databases and a record's resource addresses (entries/pci_adapter_info.h completes the
// records from them).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/base/buf_list.h"
#include "vykmapi/host/pci_dev_record.h"

inline constexpr std::size_t kInstallationPathSize = 256;
extern char gpInstallationPath[kInstallationPathSize];
extern char gpModuleNamePath[kInstallationPathSize];

// The BAR size table: entry 0 is 0, entry i is 2^(15 + i) bytes.
inline constexpr std::uint32_t kBarSizeCount = 16;
std::uint32_t BarSizeIndex(std::uint64_t region_size);

// The system database path, or empty.
void FindPciIdsFile(char* path, std::size_t size);
// The folder and file of the program that holds the library.
void FindInstallationPath();
// The maker's database path, or empty.
void FindMakerIdsFile(char* path, std::size_t size);

// Parses the device list file into a new list (null when the file cannot be opened).
// `esxi_major` selects the line form: 4 (17 fields, or 9 or 10), 5 and later (18 fields).
BUF_LIST* ReadPciDeviceList(std::uint32_t esxi_major);
// Finds the device's domain in sysfs and reads its configuration header.
void GetPciCfgData(PciDevRecord* dev);
// The record's resource addresses from sysfs.
void GetPciBaseAddr(AdapterRecord* rec);
// The device of `devices` at the record's PCI location; null when none.
PciDevRecord* FindPciDevRecord(BUF_LIST* devices, const AdapterRecord* rec);

// The devices of a list by their PCI location, for finding the devices of many records: each
// finds what FindPciDevRecord finds (the first of the list at that location), without walking
// the list. Holds pointers into the list, which must outlive it and keep its devices.
class PciDevIndex {
 public:
  explicit PciDevIndex(BUF_LIST* devices);
  PciDevRecord* Find(const AdapterRecord* rec) const;

 private:
  std::vector<std::pair<std::uint64_t, PciDevRecord*>> by_location_;
};
