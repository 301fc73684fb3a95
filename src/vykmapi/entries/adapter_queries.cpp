// The adapter queries: counting and listing the physical records, and one adapter's
// information in the two versioned records.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/handle_index.h"
#include "vykmapi/core/adapter_names.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/native_info.h"
#include "vykmapi/core/pci_express.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/current/family_info.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/entries/diag_mode.h"
#include "vykmapi/entries/driver_gen_info.h"
#include "vykmapi/gigabit/kwab_port.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/vykmapi.h"

namespace {

bool NodeFamily(const AdapterRecord* rec) {
  const std::uint32_t t = rec->info.nic_type;
  return t == kNicLegacyGigabit || t == kNicGigabit || t == kNicTenGig;
}

bool IsChild(const AdapterRecord* rec) {
  return rec->info.nic_type == kNicIscsiChild || rec->info.nic_type == kNicFcoeChild;
}

std::uint32_t MediaFromKind(std::uint32_t kind) {
  switch (kind) {
    case 1:
    case 2:
    case 5:
    case 6: return 4;
    case 3: return 9;
    case 4: return 1;
    case 240: return 10;
    default: return kUnset;
  }
}

// The legacy driver's "State" line decides whether it is loaded.
void GallnicState(AdapterRecord* rec) {
  const std::string path = std::string("/proc/net/nicinfo/") + rec->service_name + ".info";
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit);
  if (f == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPhyNic() fopen() %s failed! %s", path.c_str(), std::strerror(errno));
    return;
  }
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char value[64] = {};
    if (std::sscanf(line, "State\t%63s", value) == 1) rec->info.driver_loaded = std::strcmp(value, "down") == 0 ? 0 : 1;
  }
  std::fclose(f);
}

// 1 when another process holds the adapter's diagnostic lock: this process's own hold counts 0,
// and a trial hold is given back at once.
std::uint32_t HeldElsewhere(std::uint32_t handle, const AdapterRecord* rec) {
  if (rec->hMutex != -1) return 0;
  return TrialDiag(handle) == VYKMAPI_LOCK_NIC_FAILED ? 1 : 0;
}

// The list entries: counted and copied under the lock.
template <typename Visit>
std::uint32_t WalkPhysical(const char* entry, Visit visit) {
  MapiDebugPrint(kLogInfo, "Enter %s()", entry);
  LibraryLock lock;
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_VYKMAPI_NOT_INITIALIZED", entry);
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  return visit();
}

std::uint32_t Count(bool installed_only) {
  std::uint32_t n = 0;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (!installed_only || (r->flags & kFlagDriverNotInstalled) == 0) ++n;
  }
  return n;
}

}  // namespace

std::uint32_t VykmapiGetNumPhyNic(std::uint32_t* count) {
  if (count == nullptr) return VYKMAPI_INVALID_PARAMETER;
  return WalkPhysical("VykmapiGetNumPhyNic", [&] {
    *count = Count(true);
    return std::uint32_t{VYKMAPI_OK};
  });
}

std::uint32_t VykmapiGetNumPhyNicEx(std::uint32_t* count) {
  if (count == nullptr) return VYKMAPI_INVALID_PARAMETER;
  return WalkPhysical("VykmapiGetNumPhyNicEx", [&] {
    *count = Count(false);
    return std::uint32_t{VYKMAPI_OK};
  });
}

std::uint32_t VykmapiGetAllPhyNic(AdapterInfoBlock* entries, std::uint32_t capacity) {
  return WalkPhysical("VykmapiGetAllPhyNic", [&]() -> std::uint32_t {
    if (Count(true) > capacity) {
      MapiDebugPrint(kLogError, "VykmapiGetAllPhyNic(): physical NIC array too short");
      return VYKMAPI_BUFSHORT;
    }
    if (entries == nullptr && capacity != 0) return VYKMAPI_INVALID_PARAMETER;
    std::uint32_t i = 0;
    for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
      if ((r->flags & kFlagDriverNotInstalled) == 0) entries[i++] = r->info;
    }
    return VYKMAPI_OK;
  });
}

std::uint32_t VykmapiGetAllPhyNicHandles(std::uint32_t* handles, std::uint32_t capacity) {
  return WalkPhysical("VykmapiGetAllPhyNicHandles", [&]() -> std::uint32_t {
    if (Count(false) > capacity) {
      MapiDebugPrint(kLogError, "VykmapiGetAllPhyNicHandles(): physical NIC array too short");
      return VYKMAPI_BUFSHORT;
    }
    if (handles == nullptr && capacity != 0) return VYKMAPI_INVALID_PARAMETER;
    std::uint32_t i = 0;
    for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) handles[i++] = r->handle;
    return VYKMAPI_OK;
  });
}

std::uint32_t VykmapiGetPhyNic(std::uint32_t handle, VYK_ADAPTER_INFO* info) {
  if (info == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPhyNic(): adapter information is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  AdapterRecord* rec = nullptr;
  std::uint32_t status =
      info->version > 8
          ? EntryLookup("VykmapiGetPhyNic", handle, {&pelmapi.phy_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list},
                        nullptr, &rec)
          : EntryLookup("VykmapiGetPhyNic", handle, {&pelmapi.phy_list}, nullptr, &rec);
  if (status != VYKMAPI_OK) return status;

  if (NodeFamily(rec)) {
    IsLOMDevice(rec);
    std::uint32_t s = ReadDriverGenInfo(rec);
    if (s != VYKMAPI_OK) MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic() %s ReadDriverGenInfo() uRet = %u ", rec->service_name, s);
  } else if (IsChild(rec) && rec->parent != nullptr) {
    std::uint32_t s = ReadDriverGenInfo(rec->parent);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic() %s ReadDriverGenInfo() uRet = %u ", rec->parent->service_name, s);
    }
    rec->mtu = rec->parent->mtu;
    MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic() %s MTU = %u ", rec->service_name, rec->mtu);
  }
  MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic: nic_type = 0x%x", rec->info.nic_type);
  if (rec->info.nic_type == kNicCurrent) {
    UpdateNuxxAdapterInfo(rec);
    rec->media_type = MediaFromKind(rec->media_kind);
    MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic: NUXX_media_type: 0x%X\r\n", rec->media_type);
    std::uint8_t vantix[64] = {};
    if (vyk_native_get_vantix_info(rec->service_name, vantix) != 0) {
      rec->vantix_capability = 0;
      MapiDebugPrint(kLogInfo, "vyk_native_get_vantix_info() failed \n");
    } else {
      rec->vantix_capability = vantix[0];
      MapiDebugPrint(kLogInfo, "[%s] vantix 0x%X\n\n", rec->service_name, rec->vantix_capability);
    }
  } else if (rec->info.nic_type == kNicTenGig) {
    IdentifyTzraPort(rec);
  } else if (rec->info.nic_type == kNicLegacyGigabit) {
    std::uint32_t s = IdentifyKwabPort(rec);
    if (s != VYKMAPI_OK) MapiDebugPrint(kLogDiag, "VykmapiGetPhyNic() IdentifyKwabPort() failed %u", s);
  }

  const std::uint32_t v = info->version;
  if (v < 1 || v > kAdapterInfoVersion) {
    MapiDebugPrint(kLogError, "VykmapiGetPhyNic(): unsupported version");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const bool current = rec->info.nic_type == kNicCurrent;
  const bool node_nic = rec->info.nic_type == kNicGigabit || rec->info.nic_type == kNicTenGig;
  if (v >= 16 && current) {
    info->speed_caps = rec->speed_cap_mask;
    if ((rec->flags & kFlagLkp) != 0) info->speed_caps |= std::uint64_t{rec->ext_speed_cap_mask} << 32;
  }
  if (v >= 15 && current) info->port_shutdown = rec->port_shutdown;
  if (v >= 14) info->native_kind = rec->native_kind;
  if (v >= 13 && (current || rec->info.nic_type == kNicTenGig)) info->oem_mode = rec->oem_mode;
  if (v >= 12 && current) {
    info->vantix_capability = rec->vantix_capability;
    info->vantix_enabled = rec->vantix_enabled;
    info->driver_speed = rec->driver_speed;
    info->mfw_speed = rec->mfw_speed;
    std::memcpy(info->fec_autoneg, rec->fec_autoneg, sizeof info->fec_autoneg);
    std::memcpy(info->fec_forced, rec->fec_forced, sizeof info->fec_forced);
  }
  if (v >= 11) info->pci_domain = rec->pci_domain;
  if (v >= 10) {
    info->drv_major = rec->drv_major;
    info->drv_minor = rec->drv_minor;
  }
  if (v >= 9) {
    if (node_nic) {
      info->iscsi_handle = rec->iscsi_child != nullptr ? rec->iscsi_child->handle : 0;
      info->fcoe_handle = rec->fcoe_child != nullptr ? rec->fcoe_child->handle : 0;
      std::memcpy(info->chip_u64, rec->chip_u64, sizeof info->chip_u64);
    }
    info->drv_build = rec->drv_build;
    if (IsChild(rec)) {
      rec->info.driver_loaded = IsDeviceUp(rec);
      MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic: nic_type = 0x%x, ISCSI or FCOE device...\r\n", rec->info.nic_type);
    } else {
      MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic: nic_type = 0x%x, NOT...ISCSI or FCOE device...\r\n",
                     rec->info.nic_type);
    }
  }
  if (v >= 8) {
    info->ipv6 = rec->ipv6.Get().addrs;
    info->ipv6_gateway = rec->ipv6.Get().gateway;
    info->word_after_ipv6_gateway = rec->passed.Get().word_after_ipv6_gateway;
  }
  if (v >= 7) {
    info->word_before_pause = rec->passed.Get().word_before_pause;
    std::memcpy(info->chip_words_after_function_id, rec->passed.Get().chip_words_after_function_id,
                sizeof info->chip_words_after_function_id);
  }
  if (v >= 6) info->word_after_mtu = rec->passed.Get().word_after_mtu;
  if (v >= 5) {
    info->max_speed = rec->max_speed;
    if (IsSupportedDriver(rec) != 0) info->diag_held_elsewhere = HeldElsewhere(handle, rec);
  }
  if (v >= 4) {
    std::memcpy(info->driver_name, rec->driver_name, sizeof info->driver_name);
    RecordPassedWords passed = rec->passed.Get();
    passed.chip_words_a[2] = LegacyRegisterBase(rec);
    rec->passed.Assign(passed);
    info->chip_word_after_driver = passed.chip_word_after_driver;
    std::memcpy(info->chip_text, passed.chip_text, sizeof info->chip_text);
    info->chip_words[0] = passed.chip_words_a[0];
    info->chip_words[1] = passed.chip_words_a[1];
    info->chip_words[2] = passed.chip_words_a[2];
    info->chip_words[3] = passed.chip_words_a[3];
  }
  if (v >= 3) info->chip_rev_id = rec->chip_rev_id;
  if (v >= 2 && NodeFamily(rec)) {
    GetIfconfigInfo(rec->service_name, &rec->info.driver_loaded);
    MapiDebugPrint(kLogError, "VykmapiGetPhyNic(): driver_loaded = %u\n", rec->info.driver_loaded);
    if (IsGallnicDriver(rec)) GallnicState(rec);
  }

  info->flags = rec->flags;
  info->block = rec->info;
  info->vendor_id = rec->vendor_id;
  info->device_id = rec->device_id;
  info->subsys_vendor_id = rec->subsys_vendor_id;
  info->subsys_id = rec->subsys_id;
  std::memcpy(info->pci_vendor, rec->pci_vendor.Bytes(), sizeof info->pci_vendor);
  const std::uint32_t location[10] = {rec->revision,    rec->pci_bus,      rec->pci_device,    rec->function_no,
                                      rec->location_word5, rec->mem_base_low, rec->mem_base_high, rec->irq_line,
                                      rec->phy_id,      rec->phy_addr};
  std::memcpy(info->location, location, sizeof info->location);
  const std::uint32_t chip_rev = GetChipRevId(rec);
  info->chip_rev = chip_rev != 0 ? chip_rev : 0xFFFFFFFF;
  info->media_type = rec->media_type;
  if (current || rec->native_kind == kNativeTenGig) get_native_device_info(rec);
  info->media_type = rec->media_type;
  info->line_speed = rec->line_speed;
  info->link_state = rec->link_state;
  info->duplex_mode = rec->duplex_mode;
  info->link_speed = rec->link_speed;
  info->mtu = rec->mtu;
  info->speed_cap_mask = rec->speed_cap_mask;
  MapiDebugPrint(kLogInfo, "VykmapiGetPhyNic() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

namespace {

std::uint32_t ReadPlorNicInfoEx(std::uint32_t handle, VYK_PLOR_ADAPTER_INFO_EX* info) {
  AdapterRecord* rec = nullptr;
  std::uint32_t status = EntryLookup("VykmapiGetPLORNicInfoEx", handle, {&pelmapi.phy_list}, nullptr, &rec);
  if (status != VYKMAPI_OK) return status;
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx(): miniport driver is not installed");
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  if (IsSupportedDriver(rec) == 0) {
    MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx(): return VYKMAPI_NOT_SUPPORTED_DRV");
    return VYKMAPI_NOT_SUPPORTED_DRV;
  }
  RUVO_DRV_INFO legacy{};
  const bool gallnic = IsGallnicDriver(rec);
  if (gallnic && GetGallnicDrvInfo(rec, &legacy, sizeof legacy) == 0) {
    MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx(): communicate to driver failed");
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  GetIfconfigInfo(rec->service_name, &rec->info.driver_loaded);
  IsLOMDevice(rec);
  std::uint32_t s = ReadDriverGenInfo(rec);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx() %s ReadDriverGenInfo() uRet = %u ", rec->service_name, s);

  switch (rec->info.nic_type) {
    case kNicGigabit:
      ReadKwadVbdDrvInfo(rec);
      s = VaxaGetPLORNicInfo(info, rec);
      if (s != VYKMAPI_OK) {
        MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx: VykmapiGetPLORNicInfoEx() return %u\r\n", s);
      } else {
        MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx: VykmapiGetPLORNicInfoEx() return VYKMAPI_OK\r\n");
      }
      break;
    case kNicTenGig:
      ReadVaxbVbdDrvInfo(rec);
      // The chip-layer word of a 10G port is its hardware configuration word (bit 25: SFP media).
      rec->chip_word_d = rec->port_hw_cfg_word;
      MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx: VykmapiGetPLORNicInfoEx() return VYKMAPI_OK\r\n");
      break;
    case kNicCurrent:
      ReadNUXXVbdDrvInfo(rec);
      UpdateNuxxAdapterInfo(rec);
      rec->media_type = MediaFromKind(rec->media_kind);
      MapiDebugPrint(kLogInfo, "pAdapter->uMaxPhyPorts %u\n", rec->uMaxPhyPorts);
      s = get_nuxx_wol_capability(rec);
      if (s != VYKMAPI_OK) MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx(): get_nuxx_wol_capability() %u\n", s);
      break;
    case kNicLegacyGigabit: break;
    default:
      MapiDebugPrint(kLogError, "VykmapiGetPLORNicInfoEx() not supported NIC card\r\n");
      return VYKMAPI_NOT_SUPPORTED_NIC;
  }

  const std::uint32_t v = info->version;
  if (v < 1 || v > kPlorInfoVersion) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicInfoEx(): unsupported version");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const bool pcie = IsPCIE(rec) != 0;
  const RecordPassedWords passed = rec->passed.Get();
  if (v >= 13) std::memcpy(info->current_words, passed.current_words_b, sizeof info->current_words);
  if (v >= 12) {
    info->current_word = passed.current_word_a;
    info->chip_word = rec->chip_word_d;
  }
  if (v >= 11) {
    std::memcpy(info->fcoe_mac, rec->fcoe_mac_addr + 2, sizeof info->fcoe_mac);
    std::memcpy(info->fcoe_port_name, rec->fcoe_wwn_port_name, sizeof info->fcoe_port_name);
    std::memcpy(info->fcoe_node_name, rec->fcoe_wwn_node_name, sizeof info->fcoe_node_name);
    info->uMaxPhyPorts = rec->uMaxPhyPorts;
  }
  if (v >= 9) std::memcpy(info->chip_words, passed.chip_words_c, sizeof info->chip_words);
  if (v >= 8) {
    struct {
      std::uint32_t word;
      std::uint8_t detail;
      std::uint16_t detail16;
      std::uint64_t value;
    } ext{};
    if (GetAdapterExtInfo(rec, &ext) == 0) {
      rec->supported_flag |= 0x80000000u;
      info->ext_info = ext.word;
      if (ext.word != 0) {
        info->ext_detail = ext.detail;
        info->ext_value = ext.value;
      } else {
        info->ext_detail = ext.detail16;
      }
    } else {
      rec->supported_flag &= ~0x80000000u;
    }
    info->supported_flag = rec->supported_flag;
    info->pause_flags = rec->pause_flags;
    if (pcie) {
      info->pcie_words[0] = rec->pcie_link_width;
      info->pcie_words[1] = rec->pcie_link_speed;
      info->pcie_link = rec->pcie_link_width;
    }
    std::memcpy(info->chip_address_bytes, passed.chip_address_bytes, sizeof info->chip_address_bytes);
  }
  if (v >= 7) {
    info->function_id = rec->function_id;
    info->mf_mode = rec->mf_mode;
    info->highest_vnic_in_port = rec->highest_vnic_in_port;
  }
  if (v >= 6) info->nvram_size = rec->nvram_size;
  if (v >= 5) info->word_after_pause = rec->word_after_pause;
  if (v >= 4) {
    if (IsEthtoolDriver(rec) != 0) {
      GetInfoExFromEthtool(rec, info);
      FillEthtoolAdapterInfoEx(rec, info);
    } else if (gallnic && GetPlorInfo(rec, info) == 0) {
      MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx(): GetPlorInfo() failed");
    }
  }
  if (v >= 3) info->drv_build = rec->drv_build;
  if (v >= 2 && rec->info.nic_type == kNicLegacyGigabit) {
    info->legacy_word = IdentifyKwabPort(rec) == VYKMAPI_OK ? rec->legacy_port_word : 0;
  }
  if (gallnic) {
    FillPLORAdapterInfo(rec, info, &legacy);
    if (v > 2) {
      switch (rec->line_speed) {
        case 1: info->link_speed = 10000; break;
        case 2: info->link_speed = 100000; break;
        case 3: info->link_speed = 1000000; break;
        case 5: info->link_speed = 10000000; break;
        default: break;
      }
    }
  }
  if (pcie) info->bus_type = 3;
  MapiDebugPrint(kLogInfo, "VykmapiGetPLORNicInfoEx() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t VykmapiGetPLORNicInfoEx(std::uint32_t handle, VYK_PLOR_ADAPTER_INFO_EX* info) {
  if (info == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetPLORNicInfoEx(): adapter information is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  // Within a command's scan the adapter's refresh and the NIC's details ask for the same
  // function's information: it is read once (with the log off; see ReplayEntryAnswer).
  const bool keep = MapiLogMask() == 0;
  const VYK_PLOR_ADAPTER_INFO_EX asked = *info;
  const std::uint64_t chain = AdapterChainChanges();
  if (keep && ReplayEntryAnswer(KeptEntry::kExtendedInfo, handle, chain, &asked, info, sizeof *info)) {
    return VYKMAPI_OK;
  }
  const std::uint64_t before = DeviceSnapshotGeneration();
  const std::uint32_t status = ReadPlorNicInfoEx(handle, info);
  if (keep && status == VYKMAPI_OK && AdapterChainChanges() == chain) {
    RecordEntryAnswer(KeptEntry::kExtendedInfo, handle, chain, &asked, info, sizeof *info, before);
  }
  return status;
}
