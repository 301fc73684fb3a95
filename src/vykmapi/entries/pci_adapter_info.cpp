/*
 * Fills adapter records with their PCI ids, names, memory windows and chip revision.
 * GetAllPciDevInfo finds the name databases, scans the host's devices into an index, runs
 * UpdateAdapterInfo on each record and then removes the pruned device ids. UpdateAdapterInfo takes
 * a scanned device or builds one through the native driver, and wraps either in a PciHeader so
 * that the later steps read both alike. The ids must be settled before the vendor check, which
 * decides whether chip registers are read or the adapter is marked unsupported. Results are
 * written into the record itself, and failed reads are mostly logged and passed over.
 */
#include "vykmapi/entries/pci_adapter_info.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/host_version.h"
#include "platform/product_data.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/host/pci_names.h"
#include "vykmapi/host/pci_scan.h"
#include "vykmapi/native_access/native_registers.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

constexpr std::size_t kDatabasePathSize = 256;

// Goes by native_kind, while `native` in UpdateAdapterInfo goes mainly by nic_type. The two are
// separate tests and must not be swapped.
bool IsNativeKind(const AdapterRecord* rec) {
  return rec->native_kind == kNativeTenGig || rec->native_kind == kNativeCurrent;
}

// "<product> rev <revision, two hexadecimal digits at least> (<name>)", without the revision
// when it is 0.
void SetTitle(AdapterRecord* rec, const char* product, std::uint32_t revision) {
  FieldText title(rec->info.title, sizeof rec->info.title);
  title.Text(product);
  if (revision != 0) title.Text(" rev ").Hex(revision, 2);
  title.Text(" (").Text(rec->service_name).Text(")");
}

// A native function's configuration header: only its driver reads it, and each dword is asked
// for when a reader first needs one of its bytes (the naming its subsystem ids), then kept for
// the header's life. A dword the driver cannot read reads 0.
class NativeHeader final : public PciHeader {
 public:
  // Keeps a pointer and a reference, not copies, so the record and the ids must outlive the
  // header.
  NativeHeader(const AdapterRecord* rec, const PciDevRecord& ids) : rec_(rec), ids_(ids) {}
  std::uint16_t VendorId() const override { return ids_.vendor_id; }
  std::uint16_t DeviceId() const override { return ids_.device_id; }
  std::uint16_t U16(std::size_t offset) const override {
    // The mask keeps the index within 0 to 63, which matches the 64 bits of read_ and the 64 kept
    // dwords. Offset 46 is in dword 11 and, as 46 & 2 is 2, is shifted down by 16 to give the
    // upper half. The lowest offset bit is ignored.
    const std::size_t dword = (offset & 0xFF) / 4;
    if ((read_ & (std::uint64_t{1} << dword)) == 0) {
      // Marked before the read, so a dword that fails is not asked for again and stays 0.
      read_ |= std::uint64_t{1} << dword;
      std::uint32_t value = 0;
      if (vyk_native_read_pci_cfg(rec_->service_name, static_cast<std::uint32_t>(4 * dword), 4, &value) != 0) value = 0;
      dwords_[dword] = value;
    }
    return static_cast<std::uint16_t>(dwords_[dword] >> (8 * (offset & 2)));
  }

 private:
  const AdapterRecord* rec_;
  const PciDevRecord& ids_;
  // Mutable because U16 is const for its callers and yet fills the store on first use.
  mutable std::uint64_t read_ = 0;  // the dwords asked for, one bit each
  mutable std::uint32_t dwords_[64] = {};
};

// The native function's ids and location in a record of their own (its header is a NativeHeader).
void NativeDevice(AdapterRecord* rec, PciDevRecord* dev) {
  // On success the driver's ids replace those in the record as well as in `dev`. On failure the
  // record keeps what it had and `dev` is filled from it, so naming can still go ahead.
  NativeFunctionInfo fi{};
  std::uint32_t rc = vyk_native_get_function_info(rec->service_name, &fi);
  if (rc == 0) {
    dev->vendor_id = static_cast<std::uint16_t>(fi.vendor_id);
    dev->device_id = static_cast<std::uint16_t>(fi.device_id);
    rec->vendor_id = fi.vendor_id;
    rec->device_id = fi.device_id;
    rec->subsys_vendor_id = fi.subsystem_vendor_id;
    rec->subsys_id = fi.subsystem_id;
    rec->revision = fi.chip_revision & 0xFF;
  } else {
    MapiDebugPrint(kLogError, "pelr_pci vyk_native_get_function_info = 0x%x\n", rc);
    dev->vendor_id = static_cast<std::uint16_t>(rec->vendor_id);
    dev->device_id = static_cast<std::uint16_t>(rec->device_id);
  }
  // The config bytes of this record are not filled in: a NativeHeader asks the driver for them
  // when they are needed.
  dev->config_size = 256;
  dev->bus = static_cast<std::uint16_t>(rec->pci_bus);
  dev->dev = static_cast<std::uint8_t>(rec->pci_device);
  dev->func = static_cast<std::uint8_t>(rec->function_no);
  dev->domain_num = rec->pci_domain;
  MapiDebugPrint(kLogInfo, "UpdateAdapterInfo: Adapter is in domain:bus:device.func = %04x:%02x:%02x.%u\n",
                 rec->pci_domain, rec->pci_bus, rec->pci_device, rec->function_no);
}

// Replaces the scanned bytes in `dev` itself, in 64 reads of 4 bytes, so a ScannedHeader made
// afterwards sees the driver's values. ReadPelrCfgReg answers 0 for failure, the opposite of the
// vyk_native calls. A failed dword is logged and the loop goes on.
void ReadConfigThroughDriver(AdapterRecord* rec, PciDevRecord* dev) {
  dev->config_size = 256;
  for (std::uint32_t offset = 0; offset < 256; offset += 4) {
    std::uint32_t value = 0;
    if (ReadPelrCfgReg(rec, offset, &value) == 0) {
      MapiDebugPrint(kLogError, "Failed to read PCI config data from offset = 0x%x", offset);
    }
    std::memcpy(dev->config + offset, &value, sizeof value);
  }
}

void TenGigChipData(AdapterRecord* rec, const PciHeader& header) {
  rec->mgmt_word = 2;
  rec->support_word = 2;
  // Whether or not the chip registers can be read below.
  rec->port_number = rec->function_no & 1;
  // Offset 4 is the PCI command register and bit 1 enables memory access. Without it the registers
  // cannot be reached, so the function leaves with the revision fields untouched. The native
  // driver's adapters skip this test.
  if (rec->native_kind != kNativeTenGig) {
    const std::uint32_t command = header.U16(4);
    MapiDebugPrint(kLogInfo, "GetSpecialDevInfo: uVar2 = 0x%x\n", command);
    if ((command & 2) == 0) return;
    GetIfconfigInfo(rec->service_name, &rec->info.driver_loaded);
    MapiDebugPrint(kLogError, "GetSpecialDevInfo: driver_loaded = %u\n", rec->info.driver_loaded);
  } else {
    MapiDebugPrint(kLogInfo, "GetSpecialDevInfo: uVar2 = 0x%x\n", 0u);
  }
  // Cleared because the four reads below OR their parts in. A read that fails leaves its bits 0.
  rec->chip_rev_id = 0;
  KeptDeviceReads kept(rec, KeptBlock::kChipRevision, rec->device_id);
  std::uint32_t v = 0;
  // ReadPelrReg answers nonzero on success. The parts land in bits 0-3, 4-11, 16-31 and 12-15, in
  // the order read. Values 0x2, 0x10, 0x1234 and 0x1 give 0x12341102.
  if (ReadPelrReg(rec, 0xA400, &v) != 0) {
    MapiDebugPrint(kLogInfo, "GetSpecialDevInfo: uVar4 = 0x%x\n", v);
    rec->chip_rev_id |= v & 0xF;
    rec->bond_id = v & 0xF;
  }
  if (ReadPelrReg(rec, 0xA404, &v) != 0) {
    MapiDebugPrint(kLogInfo, "GetSpecialDevInfo: uVar4 = 0x%x\n", v);
    rec->chip_rev_id |= (v & 0xFF) << 4;
  }
  if (ReadPelrReg(rec, 0xA408, &v) != 0) {
    MapiDebugPrint(kLogInfo, "GetSpecialDevInfo: uVar4 = 0x%x\n", v);
    rec->chip_rev_id |= v << 16;
  }
  if (ReadPelrReg(rec, 0xA40C, &v) != 0) {
    MapiDebugPrint(kLogInfo, "GetSpecialDevInfo: uVar4 = 0x%x\n", v);
    rec->chip_rev_id |= (v & 0xF) << 12;
  }
}

void CurrentChipData(AdapterRecord* rec) {
  struct Reg {
    std::uint32_t address;
    const char* name;
    // The order of the rows matters, as the last line of this function picks the values by index.
    // Each starts at 0, and a failed read is logged without stopping the others.
    std::uint32_t value;
  } regs[] = {{0x9770, "MISCS_REG_CHIP_REV", 0}, {0x976C, "MISCS_REG_CHIP_NUM", 0}, {0x9774, "MISCS_REG_CHIP_METAL", 0}};
  KeptDeviceReads kept(rec, KeptBlock::kChipRevision, rec->device_id);
  for (Reg& r : regs) {
    std::uint32_t rc = reg_read(rec, r.address, &r.value);
    if (rc != 0) {
      MapiDebugPrint(kLogError, "GetSpecialDevInfo: reg_read failed 0x%X %s %u\n", r.address, r.name, rc);
    } else {
      MapiDebugPrint(kLogInfo, "%s 0x%X\n", r.name, r.value);
    }
  }
  rec->bond_id = 0;
  rec->support_word = 2;
  // Number in the upper half, revision nibble in bits 8-11, metal in the low byte. Number 0x1234,
  // revision 1 and metal 2 give 0x12340102.
  rec->chip_rev_id = (regs[1].value << 16) | (regs[2].value & 0xFF) | ((regs[0].value & 0xF) << 8);
}

void GigabitChipData(AdapterRecord* rec, const PciHeader& header) {
  rec->mgmt_word = 2;
  rec->support_word = 2;
  // The same memory-enable test as for the ten-gigabit chips, but it guards just the register
  // part: the port number below is set in either case. One register holds the whole revision here,
  // and its low four bits are the bond id.
  if ((header.U16(4) & 2) != 0) {
    GetIfconfigInfo(rec->service_name, &rec->info.driver_loaded);
    MapiDebugPrint(kLogError, "GetSpecialDevInfo: driver_loaded = %u\n", rec->info.driver_loaded);
    std::uint32_t v = 0;
    if (ReadPelrReg(rec, 0x808, &v) != 0) {
      rec->chip_rev_id = v;
      rec->bond_id = v & 0xF;
    }
  }
  rec->port_number = rec->function_no;
}

}  // namespace

void UpdateAdapterInfo(AdapterRecord* rec, const PciDevIndex& devices, const char* sys_ids, const char* maker_ids) {
  // A kNicCurrent adapter is treated as native whatever its native_kind, while a kNicTenGig one
  // needs the native driver. Native adapters are not looked up in the scanned list.
  const bool native = rec->info.nic_type == kNicCurrent ||
                      (rec->info.nic_type == kNicTenGig && rec->native_kind == kNativeTenGig);
  // Lives on the stack for this call and is declared before the header that refers to it, so it is
  // destroyed after that header.
  PciDevRecord local{};
  PciDevRecord* dev = nullptr;
  if (native) {
    NativeDevice(rec, &local);
    dev = &local;
  } else {
    dev = devices.Find(rec);
    if (dev == nullptr) {
      // Nothing is known of the device: its ids stay unset, so it is not supported below.
      MapiDebugPrint(kLogError, "UpdateAdapterInfo: %s has no PCI device at %04x:%02x:%02x.%u\n", rec->service_name,
                     rec->pci_domain, rec->pci_bus, rec->pci_device, rec->function_no);
    } else if (rec->info.nic_type == kNicLegacyGigabit) {
      ReadConfigThroughDriver(rec, dev);
    }
  }

  // The header's readers below: a scanned device's bytes, or a native function's driver.
  std::optional<NativeHeader> native_header;
  // At most one of the two optionals is filled, and `header` points into it, so no heap object is
  // needed. `header` stays null when the scan did not find the device, and the naming and address
  // steps are then skipped.
  std::optional<ScannedHeader> scanned_header;
  const PciHeader* header = nullptr;
  if (native) {
    header = &native_header.emplace(rec, local);
  } else if (dev != nullptr) {
    header = &scanned_header.emplace(*dev);
  }
  if (header != nullptr) {
    char product[kPciProductTextSize] = {};
    char vendor[kPciVendorTextSize];
    // Starts from the vendor text already in the record, so GetProdInfo is given the earlier name
    // to work with.
    std::memcpy(vendor, rec->pci_vendor.Bytes(), sizeof vendor);
    GetProdInfo(*header, sys_ids, maker_ids, vendor, product, 1);
    // These two families show the maker's name whatever the lookup gave.
    if (rec->info.nic_type == kNicGigabit || rec->info.nic_type == kNicTenGig) {
      std::snprintf(vendor, sizeof vendor, "%s", skelder::product::kMakerVendorName);
    }
    rec->pci_vendor.Set(vendor);
    std::uint32_t revision = IsNativeKind(rec) ? rec->revision : header->U8(8);
    SetTitle(rec, product, revision);
    if (IsNativeKind(rec)) {
      std::uint32_t dword = 0;
      // The chip's own revision replaces the title just written. Only the low byte is shown, so
      // 0x1A2 counts as 0xA2, and a failed call passes 0, which leaves the " rev" part out.
      std::uint32_t rc = vyk_native_get_chip_revision(rec->service_name, &dword);
      if (rc != 0) MapiDebugPrint(kLogInfo, "vyk_native_get_chip_revision returns %u\n", rc);
      SetTitle(rec, product, rc == 0 ? (dword & 0xFF) : 0);
    }
    // Filled when still empty, so a product name set earlier is kept.
    if (rec->info.pci_product[0] == '\0') {
      CopyText(rec->info.pci_product, sizeof rec->info.pci_product, product);
    }
  }

  // A header exists only when `dev` does, so `dev` can be used here without a test of its own.
  // Native adapters had their ids set in NativeDevice.
  if (!IsNativeKind(rec) && header != nullptr) {
    // Ids the record already has are kept. Offsets 44 and 46 are the subsystem ids, 60 the
    // interrupt line and 8 the revision of a standard PCI header.
    if (rec->vendor_id == kUnset) {
      rec->vendor_id = dev->vendor_id;
      rec->device_id = dev->device_id;
      rec->subsys_vendor_id = header->U16(44);
      rec->subsys_id = header->U16(46);
      rec->irq_line = header->U8(60);
      rec->revision = header->U8(8);
    }
    // The low four bits of a memory base register are flags, not address: 0xF400000C gives
    // 0xF4000000.
    rec->mem_base_low = header->U32(16) & ~0xFu;
    rec->mem_base_high = header->U32(20) & ~0xFu;
    rec->mem_base_low2 = header->U32(24) & ~0xFu;
    rec->mem_base_high2 = header->U32(28) & ~0xFu;
    MapiDebugPrint(kLogInfo, "bar_size_table size = %u\n", kBarSizeCount);
    // Regions 0 and 2 are those whose base registers are at offsets 16 and 24, the two low words
    // above.
    rec->bar_size = BarSizeIndex(dev->region_size[0]);
    rec->bar_size2 = BarSizeIndex(dev->region_size[2]);
  }
  GetPciBaseAddr(rec);
  MapiDebugPrint(kLogInfo, "%s-1:pci_base_addr=0x%" PRIx64 "\n", rec->service_name, rec->pci_base_addr);
  MapiDebugPrint(kLogInfo, "%s-1:mem_base_high=0x%08X, mem_base_low=0x%08X, mem_base_high2=0x%08X, mem_base_low2=0x%08X\n",
                 rec->service_name, rec->mem_base_high, rec->mem_base_low, rec->mem_base_high2, rec->mem_base_low2);
  if (!IsNativeKind(rec) && dev != nullptr) {
    MapiDebugPrint(kLogInfo, "%s-1:region_size0=0x%08X, region_size2=0x%08X, bar_size=0x%08X, bar_size2=0x%08X\n",
                   rec->service_name, static_cast<unsigned>(dev->region_size[0]),
                   static_cast<unsigned>(dev->region_size[2]), rec->bar_size, rec->bar_size2);
  }

  // Chip registers are read for accepted vendors alone. A device that was not found has unset ids
  // and ends in the other branch.
  if (skelder::product::IsLineVendor(rec->vendor_id) || IsKolvanTzraBoard(rec) != 0) {
    switch (rec->info.nic_type) {
      case kNicTenGig:
        if (header != nullptr) TenGigChipData(rec, *header);
        break;
      case kNicCurrent: CurrentChipData(rec); break;
      case kNicGigabit:
        if (header != nullptr) GigabitChipData(rec, *header);
        break;
      default: break;
    }
    GetPhyAddr(rec);
    MapiDebugPrint(kLogInfo, "%s: chip_rev_id = 0x%x, bond_id = 0x%x, drv_loaded = %u\n", rec->service_name,
                   rec->chip_rev_id, rec->bond_id, rec->info.driver_loaded);
  } else {
    // Replaces the family, so code that later switches on nic_type treats the adapter as
    // unsupported.
    rec->info.nic_type = kNicUnsupported;
    rec->support_word = 1;
  }
  if (IsASFPossible(rec) != 0) rec->flags |= kFlagAsfPossible;
  if (IsNvramPresent(rec) == 0) rec->nvram_present = 0;
}

void UpdateAdapterInfo(AdapterRecord* rec, BUF_LIST* devices, const char* sys_ids, const char* maker_ids) {
  // The index is a temporary that lasts until the inner call returns. For many records build one
  // index and reuse it, as GetAllPciDevInfo does.
  UpdateAdapterInfo(rec, PciDevIndex(devices), sys_ids, maker_ids);
}

void GetAllPciDevInfo(AdapterList* phy_list, BUF_LIST** devices) {
  char sys_ids[kDatabasePathSize];
  char maker_ids[kDatabasePathSize];
  // The scope keeps every name database read from here on: a file found is the file named from.
  PciIdsScope databases;
  FindPciIdsFile(sys_ids, sizeof sys_ids);
  FindInstallationPath();
  FindMakerIdsFile(maker_ids, sizeof maker_ids);

  std::uint32_t major = skelder::platform::kDefaultHostMajor, minor = 0, build = 0;
  // Without a host version no scan is made and *devices keeps what the caller passed in. The loop
  // below still runs, so adapters with a native driver can be filled in.
  if (GetVmwareEsxiVersion(&major, &minor, &build) != 0) {
    MapiDebugPrint(kLogInfo, "GetAllPciDevInfo: failed to get esxiMajorVer\n");
  } else {
    MapiDebugPrint(kLogInfo, "GetAllPciDevInfo: esxiMajorVer = %u, esxiMinorVer = %u, esxiBuildVer = %u\n", major,
                   minor, build);
    *devices = ReadPciDeviceList(major);
  }

  // Built once for the whole loop, after *devices has its final value.
  const PciDevIndex index(*devices);
  for (AdapterRecord* rec = phy_list->head; rec != nullptr; rec = rec->next) {
    UpdateAdapterInfo(rec, index, sys_ids, maker_ids);
  }

  // The four pruned device ids of the earlier adapter line leave the list.
  for (AdapterRecord* rec = phy_list->head; rec != nullptr;) {
    // Taken before the record can be freed, since its own link is gone afterwards. Pruning is a
    // second pass because the ids it compares may be set by the first.
    AdapterRecord* next = rec->next;
    if (rec->vendor_id == skelder::product::kPelorinVendorId &&
        skelder::product::Contains(skelder::product::kPrunedDeviceIds, rec->device_id)) {
      MapiDebugPrint(kLogInfo, "Will remove adapter, device_id = 0x%x, from pelmapi->phy_list\n", rec->device_id);
      // The list's ends are passed by address so that removing the first or last record can move
      // them. The record is unlinked before it is freed.
      FreeAdapterRecord(RemoveAdapterFromList(rec->handle, &phy_list->head, &phy_list->tail));
    }
    rec = next;
  }
}
