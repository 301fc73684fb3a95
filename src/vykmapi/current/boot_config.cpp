/*
 * Moves pre-boot settings between the caller's buffers and the adapter's NVM. The iSCSI and FCoE
 * blocks share one get and one set path, told apart by a BlockKind row. The boot-agent routines
 * first run PrepareRead or PrepareWrite, which identify the port, resolve the target function,
 * find the port and, for a write, translate the codes. They then either work on a NVM_CFG1 image
 * in memory, stored whole on a write, or go through the driver's options. Settings belong to a
 * port or to a function, so the resolved Target decides which slot a value uses.
 */
#include "vykmapi/current/boot_config.h"

#include <memory>
#include <new>

#include "vykmapi/core/boot_block.h"
#include "vykmapi/current/nic_partition_options.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/nvm_options.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/vykmapi.h"

namespace {

// NVM_CFG1 fields of the boot agent.
constexpr Cfg1Field kBootOptionRom{600, 0, 1};
// The fields of word 600 pack without overlap: this one takes bits 1 and 2, the banner timeout
// bits 3 to 6, and the hot key bit 7.
constexpr Cfg1Field kBootStrapType{600, 1, 2};
constexpr Cfg1Field kBootBannerTimeout{600, 3, 4};
constexpr Cfg1Field kBootHotKey{600, 7, 1};
constexpr Cfg1Field kBootBannerEnabled{600, 8, 1};
constexpr Cfg1Field kBootLinkSpeed{600, 17, 4};
constexpr Cfg1Field kBootRetryCount{600, 21, 3};
// A write puts the same code into this field, kLinkMfwSpeed and kBootLinkSpeed; a read takes the
// speed from kLinkMfwSpeed alone.
constexpr Cfg1Field kLinkDriverSpeed{584, 0, 4};
constexpr Cfg1Field kLinkMfwSpeed{584, 7, 4};
constexpr Cfg1Field kPrebootWol{576, 1, 1};
constexpr Cfg1Field kFuncBootProtocol{2980, 0, 3};
constexpr Cfg1Field kFuncVlanId{3004, 0, 16};
constexpr Cfg1Field kFuncVlanEnabled{3004, 16, 1};

// Boot protocol: the record's codes and the NVM's.
struct CodePair {
  std::uint32_t record, nvm;
};
// Record code 0 is stored as 7 and record code 1 as 0, so a zero in the NVM is a real protocol and
// not an unset field. Record codes 2 and 3 have no row, which makes a write with them fail.
constexpr CodePair kBootProtocols[] = {{0, 7}, {1, 0}, {4, 3}, {5, 4}};
// Link speed: the record's codes and the NVM's.
constexpr CodePair kLinkSpeeds[] = {{0, 0}, {6, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 6}, {13, 7}};

// On a miss `*nvm` keeps its old value, so the result must be tested before the code is used.
template <std::size_t N>
bool ToNvm(const CodePair (&table)[N], std::uint32_t record, std::uint32_t* nvm) {
  for (const CodePair& c : table) {
    if (c.record == record) return *nvm = c.nvm, true;
  }
  return false;
}
// An NVM code the table does not know leaves the record's field.
template <std::size_t N>
void FromNvm(const CodePair (&table)[N], std::uint32_t nvm, std::uint32_t* record) {
  // The walk goes on after a match, but each NVM code stands in a table once, so at most one row
  // sets the field.
  for (const CodePair& c : table) {
    if (c.nvm == nvm) *record = c.record;
  }
}

// The function a boot-agent call is about: the record's own, or the storage function that
// `prevent_fcoe` names on the record's bus.
struct Target {
  std::uint32_t index = 0;     // its NVM function index
  bool storage_only = false;   // another function than the record's
  std::uint32_t port = 0;      // the record's port
};

std::uint32_t ResolveTarget(const AdapterRecord* rec, const ZOT_PARAMS* params, const char* prefix, Target* t) {
  // Device and function in one byte, the form in which `prevent_fcoe` names a function too: device
  // 2, function 1 gives 0x11.
  std::uint32_t location = (rec->pci_device * 8) | rec->function_no;
  const std::uint32_t s = params->prevent_fcoe;
  if (s != 0) {
    // The reference holds the domain from bit 16 up, the bus in bits 8 to 15, and device and
    // function in the low byte. 0x00010311 names domain 1, bus 3, device 2, function 1, and passes
    // only for a record on domain 1, bus 3. Zero means no reference, and the record's own function
    // is used.
    if (((s >> 8) & 0xFF) != rec->pci_bus || (s >> 16) != rec->pci_domain) {
      MapiDebugPrint(kLogError, "%sStorage function does not belongs to NIC function\n", prefix);
      return VYKMAPI_INVALID_PARAMETER;
    }
    const std::uint32_t named = s & 0xFF;
    // A reference to the record's own function changes nothing: storage_only stays false and a
    // write still covers all the settings.
    if (named != location) {
      location = named;
      t->storage_only = true;
    }
  }
  t->index = nvm_func_index(rec, location);
  // The index later selects a function area of the image or an element of the option arrays, so it
  // is bounded here, before either use.
  if (t->index >= kNvmFunctionCount) {
    MapiDebugPrint(kLogError, "%sNVM function index %u is not one of the sixteen\n", prefix, t->index);
    return VYKMAPI_INVALID_PARAMETER;
  }
  return VYKMAPI_OK;
}

// The record's port count refreshed and its port; `empty` when the count is 0.
std::uint32_t RecordPort(AdapterRecord* rec, std::uint32_t empty, Target* t) {
  // The refresh comes first because both the test and the division below use the count it brings
  // up to date.
  UpdateNuxxAdapterInfo(rec);
  if (rec->uMaxPhyPorts == 0) {
    MapiDebugPrint(kLogError, "GetNUXXZotCfg pAdapter->uMaxPhyPorts is ZERO \n");
    return empty;
  }
  // The zero test above keeps this from dividing by zero. Functions are spread over the ports in
  // turn: with four ports, function 5 belongs to port 1.
  t->port = rec->function_no % rec->uMaxPhyPorts;
  return VYKMAPI_OK;
}

// The NVM codes of a write, or 5 for a value no code stands for.
struct WriteCodes {
  std::uint32_t protocol = 0;
  std::uint32_t speed = 0;
};
std::uint32_t Codes(const ZOT_PARAMS* params, bool storage_only, const char* routine, WriteCodes* codes) {
  if (!ToNvm(kBootProtocols, params->boot_protocol, &codes->protocol)) {
    MapiDebugPrint(kLogError, "%s Unknown ZOT Boot protocol %u \r\n", routine, params->boot_protocol);
    return VYKMAPI_INVALID_PARAMETER;
  }
  // A storage-only write never stores a link speed, so an unknown one is no reason to refuse it;
  // the speed code then stays 0.
  if (!storage_only && !ToNvm(kLinkSpeeds, params->link_speed, &codes->speed)) {
    MapiDebugPrint(kLogError, "%s Unknown ZOT link speed %u \r\n", routine, params->link_speed);
    return VYKMAPI_INVALID_PARAMETER;
  }
  return VYKMAPI_OK;
}

// What every boot-agent routine does first: identification (for a write the writers' checks),
// the target function and the port; a write's codes are checked before anything is sent.
std::uint32_t PrepareRead(AdapterRecord* rec, const ZOT_PARAMS* params, Target* t) {
  // The target is resolved from `params` before anything is filled in, so even for a read the
  // caller must have set `prevent_fcoe`, to zero if no other function is meant.
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) return s;
  if (std::uint32_t s = ResolveTarget(rec, params, "GET ", t); s != 0) return s;
  return RecordPort(rec, VYKMAPI_NOT_FOUND, t);
}
// `no_ports` is the answer for a port count of zero, which differs between the two writers. The
// codes come last because ResolveTarget must first have settled whether the link speed matters.
std::uint32_t PrepareWrite(AdapterRecord* rec, const ZOT_PARAMS* params, const char* routine, std::uint32_t no_ports,
                           Target* t, WriteCodes* codes) {
  if (std::uint32_t s = IdentifyForWrite(rec, routine); s != 0) return s;
  if (std::uint32_t s = ResolveTarget(rec, params, "", t); s != 0) return s;
  if (std::uint32_t s = RecordPort(rec, no_ports, t); s != 0) return s;
  return Codes(params, t->storage_only, routine, codes);
}

// The trailing parentheses zero the bytes, and a failed allocation gives a null pointer instead of
// an exception, so callers test it and answer VYKMAPI_MEMALLOC.
std::unique_ptr<std::uint8_t[]> NewImage() { return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[kNvmCfg1Size]()); }

// A storage boot block: image `type`, its store option and the routines' names for the log.
struct BlockKind {
  std::uint32_t type;
  const char* option;
  const char* get_name;
  const char* set_name;
  const char* what;
};
constexpr BlockKind kIscsiBlock{29, "-iscsi_cfg", "GetNUXXIscsiCfg", "SetNUXXIscsiCfg", "iSCSI"};
constexpr BlockKind kFcoeBlock{31, "-fcoe_cfg", "GetNUXXFcoeCfg", "SetNUXXFcoeCfg", "FCoE"};
constexpr std::uint32_t kBlockTrailer = 4;  // the CRC the store completes

std::uint32_t GetBlock(const BlockKind& kind, AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  if (length == nullptr) return VYKMAPI_INVALID_PARAMETER;
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) return s;
  std::uint32_t offset = 0, image_length = 0;
  if (nvm_find_image(rec->service_name, kind.type, &offset, &image_length) != 0) {
    MapiDebugPrint(kLogError, "%s() nvm_find_image() failed\r\n", kind.get_name);
    return VYKMAPI_READCONFIG;
  }
  // The device read is handed over as a callable, so it runs only if HandOutBootBlock calls it. It
  // captures the locals by reference and must not be kept beyond this call.
  return HandOutBootBlock(kind.get_name, kind.what, image_length, buffer, length, [&] {
    const std::uint32_t s =
        secure_nvm_read(rec->service_name, offset, image_length, static_cast<std::uint8_t*>(buffer), 1);
    if (s != 0) MapiDebugPrint(kLogError, "%s() secure_nvm_read() at 0x%X failed %u\r\n", kind.get_name, offset, s);
    return s;
  });
}

std::uint32_t SetBlock(const BlockKind& kind, AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  if (buffer == nullptr) return VYKMAPI_INVALID_PARAMETER;
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) return s;
  std::uint32_t offset = 0, image_length = 0;
  if (nvm_find_image(rec->service_name, kind.type, &offset, &image_length) != 0) {
    MapiDebugPrint(kLogError, "%s() nvm_find_image() failed\r\n", kind.get_name);
    return VYKMAPI_READCONFIG;
  }
  // The first test keeps the unsigned subtraction from wrapping: an image of 2 bytes would
  // otherwise give a limit near four billion. The length must then fit exactly, so an image of
  // 1028 bytes takes a buffer of 1024.
  if (image_length < kBlockTrailer || length != image_length - kBlockTrailer) {
    MapiDebugPrint(kLogError, "%s buffer length %u, %s CFG length %u\r\n", kind.set_name, length, kind.what,
                   image_length);
    return VYKMAPI_INVALID_PARAMETER;
  }
  // The image lookup above serves the length check alone; the store is told its destination by the
  // option name, not by the offset.
  return nvm_store_cfg(rec->service_name, kind.option, static_cast<const std::uint8_t*>(buffer), length);
}

// Option ids of the boot agent on the Lkp edition.
constexpr std::uint16_t kOptBootProtocol = 69;
constexpr std::uint16_t kOptOptionRom = 59;
constexpr std::uint16_t kOptHotKey = 62;
constexpr std::uint16_t kOptBannerEnabled = 63;
constexpr std::uint16_t kOptBannerTimeout = 61;
constexpr std::uint16_t kOptLinkSpeed = 31;
constexpr std::uint16_t kOptMfwLinkSpeed = 29;
constexpr std::uint16_t kOptVlanId = 132;
constexpr std::uint16_t kOptVlanEnabled = 133;
constexpr std::uint16_t kOptPrebootWol = 23;
constexpr std::uint16_t kOptExtendedSpeed = 252;

// The four values share 0x10. The first write adds 0x02 and the last adds 0x0C; a write that
// stands alone is both first and last, so it adds both and gives 0x1E.
constexpr std::uint16_t kFlagsFirst = 0x12;
constexpr std::uint16_t kFlagsMiddle = 0x10;
constexpr std::uint16_t kFlagsLast = 0x1C;
constexpr std::uint16_t kFlagsAlone = 0x1E;

// Several bits may be set, and each named one gets its own line: 0x14 logs 10G and 25G. Bits
// without a row, such as 0x8, are passed over silently.
void LogExtendedSpeeds(std::uint32_t v) {
  struct Bit {
    std::uint32_t bit;
    const char* name;
  };
  static constexpr Bit kBits[] = {
      {0x1, "AN"},       {0x2, "1G"},        {0x4, "10G"},       {0x10, "25G"},      {0x20, "40G"},
      {0x40, "50G_R"},   {0x80, "50G_R2"},   {0x100, "100G_R2"}, {0x200, "100G_R4"}, {0x400, "100G_P4"},
  };
  for (const Bit& b : kBits) {
    if ((v & b.bit) != 0) MapiDebugPrint(kLogInfo, "NVM_CFG1_PORT_EXTENDED_SPEED_EXTND_SPD_%s\n", b.name);
  }
}

}  // namespace

std::uint32_t GetNUXXIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  return GetBlock(kIscsiBlock, rec, buffer, length);
}
std::uint32_t SetNUXXIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  return SetBlock(kIscsiBlock, rec, buffer, length);
}
std::uint32_t GetNUXXFcoeCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  return GetBlock(kFcoeBlock, rec, buffer, length);
}
std::uint32_t SetNUXXFcoeCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  return SetBlock(kFcoeBlock, rec, buffer, length);
}

std::uint32_t GetNUXXZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  Target t;
  if (std::uint32_t s = PrepareRead(rec, params, &t); s != 0) return s;
  auto image = NewImage();
  if (!image) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = ReadNvmCfg1Image(rec, image.get()); s != 0) return s;
  const std::uint8_t* nvm = image.get();
  // Port settings come from the record's own port, while VLAN and boot protocol come from the
  // target function. With another function named in `prevent_fcoe`, the answer therefore mixes the
  // two.
  const std::uint32_t port = PortArea(t.port), fn = FunctionArea(t.index);
  params->option_rom_enabled = Cfg1Get(nvm, kBootOptionRom, port);
  params->boot_strap_type = Cfg1Get(nvm, kBootStrapType, port);
  params->banner_timeout = Cfg1Get(nvm, kBootBannerTimeout, port);
  params->hot_key = Cfg1Get(nvm, kBootHotKey, port);
  params->banner_enabled = Cfg1Get(nvm, kBootBannerEnabled, port);
  params->boot_retry_count = Cfg1Get(nvm, kBootRetryCount, port);
  // A code outside the table keeps what the caller had in link_speed, so a caller who wants to
  // notice that must preset the field.
  FromNvm(kLinkSpeeds, Cfg1Get(nvm, kLinkMfwSpeed, port), &params->link_speed);
  params->vlan_id = Cfg1Get(nvm, kFuncVlanId, fn);
  params->vlan_enabled = Cfg1Get(nvm, kFuncVlanEnabled, fn);
  FromNvm(kBootProtocols, Cfg1Get(nvm, kFuncBootProtocol, fn), &params->boot_protocol);
  params->preboot_wol = Cfg1Get(nvm, kPrebootWol, port);
  return VYKMAPI_OK;
}

std::uint32_t SetNUXXZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  Target t;
  WriteCodes codes;
  if (std::uint32_t s = PrepareWrite(rec, params, "SetNUXXZotCfg", VYKMAPI_NOT_FOUND, &t, &codes); s != 0) return s;
  auto image = NewImage();
  if (!image) return VYKMAPI_MEMALLOC;
  // The store below replaces the whole image, so the current contents are read first; starting
  // from the zeroed buffer would wipe every setting that is not set here.
  if (std::uint32_t s = ReadNvmCfg1Image(rec, image.get()); s != 0) return s;
  std::uint8_t* nvm = image.get();
  const std::uint32_t fn = FunctionArea(t.index);
  // The protocol is the one field written in both cases; for a storage-only target the rest of the
  // image goes back as it was read.
  Cfg1Set(nvm, kFuncBootProtocol, codes.protocol, fn);
  if (!t.storage_only) {
    const std::uint32_t port = PortArea(t.port);
    Cfg1Set(nvm, kBootOptionRom, params->option_rom_enabled, port);
    Cfg1Set(nvm, kBootStrapType, params->boot_strap_type, port);
    Cfg1Set(nvm, kBootBannerTimeout, params->banner_timeout, port);
    Cfg1Set(nvm, kBootHotKey, params->hot_key, port);
    Cfg1Set(nvm, kBootBannerEnabled, params->banner_enabled, port);
    // The two-engine edition keeps one boot link speed for all its ports.
    const bool every_port = (rec->flags & kFlagWkb) != 0;
    // Without the flag only the record's port passes the test below: for port 1 of 4, just p = 1
    // is written. With it, ports 0 to 3 all get the speed. The second bound keeps the loop within
    // the port areas the image has.
    for (std::uint32_t p = 0; p < rec->uMaxPhyPorts && p < kNvmCfg1Ports; ++p) {
      if (!every_port && p != t.port) continue;
      Cfg1Set(nvm, kBootLinkSpeed, codes.speed, PortArea(p));
      Cfg1Set(nvm, kLinkDriverSpeed, codes.speed, PortArea(p));
      Cfg1Set(nvm, kLinkMfwSpeed, codes.speed, PortArea(p));
    }
    Cfg1Set(nvm, kBootRetryCount, params->boot_retry_count, port);
    Cfg1Set(nvm, kFuncVlanId, params->vlan_id, fn);
    Cfg1Set(nvm, kFuncVlanEnabled, params->vlan_enabled, fn);
    Cfg1Set(nvm, kPrebootWol, params->preboot_wol, port);
  }
  // Up to here only the copy in memory has changed, so an earlier return leaves the stored
  // configuration untouched.
  if (std::uint32_t s = nvm_store_cfg(rec->service_name, "-cfg", nvm, kNvmCfg1Size); s != 0) {
    MapiDebugPrint(kLogError, "SetNUXXZotCfg() nvm_store_cfg() failed %u\r\n", s);
    return s;
  }
  return VYKMAPI_OK;
}

std::uint32_t SetLKPZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  Target t;
  WriteCodes codes;
  if (std::uint32_t s = PrepareWrite(rec, params, "SetLKPZotCfg", VYKMAPI_MEMALLOC, &t, &codes); s != 0) return s;
  // ResolveTarget has already held the index below kNvmFunctionCount, so narrowing it to a byte
  // loses nothing.
  const auto fn = static_cast<std::uint8_t>(t.index);
  if (t.storage_only) return vyk_lkp_store_option_word(rec, {kOptBootProtocol, fn, codes.protocol}, kFlagsAlone);
  const auto port = static_cast<std::uint8_t>(t.port);
  // The middle value is the entity an option applies to: the function index for boot protocol and
  // VLAN, the port for the others. Mixing them up would change another function's or port's
  // setting.
  const NvmOptionWord writes[] = {
      {kOptBootProtocol, fn, codes.protocol},
      {kOptOptionRom, port, params->option_rom_enabled},
      {kOptHotKey, port, params->hot_key},
      {kOptBannerEnabled, port, params->banner_enabled},
      {kOptBannerTimeout, port, params->banner_timeout},
      {kOptLinkSpeed, port, codes.speed},
      {kOptMfwLinkSpeed, port, codes.speed},
      {kOptVlanId, fn, params->vlan_id},
      {kOptVlanEnabled, fn, params->vlan_enabled},
      {kOptPrebootWol, port, params->preboot_wol},
  };
  // One transaction, one store of the device change. Every write is sent; the first failure is
  // the answer.
  return vyk_lkp_store_option_words(rec, writes, [&] {
    std::uint32_t result = VYKMAPI_OK;
    for (std::size_t k = 0; k < std::size(writes); ++k) {
      const NvmOptionWord& w = writes[k];
      // The flags follow from the position, so entries can be added or moved without touching
      // them. The list needs at least two entries: a single one would be sent as first and never
      // as last.
      const std::uint16_t flags = k == 0 ? kFlagsFirst : k + 1 == std::size(writes) ? kFlagsLast : kFlagsMiddle;
      const std::uint32_t s = vyk_lkp_set_nvm_cfg_option_internal(rec->service_name, w.option, flags, w.entity, w.value, 0);
      if (s != 0) {
        MapiDebugPrint(kLogError, "SetLKPZotCfg() option %u write failed %u\r\n", w.option, s);
        // The loop goes on after a failure, since stopping would leave out the final write, the
        // one that carries kFlagsLast. Later failures are logged but do not replace the first
        // status.
        if (result == VYKMAPI_OK) result = s;
      }
    }
    return result;
  });
}

std::uint32_t GetLKAPrimeZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  Target t;
  if (std::uint32_t s = PrepareRead(rec, params, &t); s != 0) return s;
  // Value-initialised, so members the read does not fill are zero; allocated without exceptions,
  // hence the null test.
  std::unique_ptr<NicPartOptionValues> v(new (std::nothrow) NicPartOptionValues{});
  if (!v) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = GetLkPNvmCfgBootConfig(rec, v.get()); s != 0) {
    MapiDebugPrint(kLogError, "GetLKAPrimeZotCfg() GetLkPNvmCfgConfig() Failed\n");
    return s;
  }
  const std::uint32_t p = t.port;
  NvmCfgOption speeds{};
  speeds.option_id = kOptExtendedSpeed;
  speeds.entity = p;
  // The extended speeds are only logged and never reach `params`, so a failure here is ignored and
  // the read carries on.
  if (vyk_lkp_get_nvm_cfg_list(rec, 1, &speeds) == 0) {
    std::uint32_t bits = 0;
    // Bytes are joined lowest first, and an answer shorter than four bytes leaves the upper bits
    // zero: 0x14, 0x02 becomes 0x214, logged as 10G, 25G and 100G_R4.
    for (std::uint32_t k = 0; k < 4 && k < speeds.size; ++k) bits |= std::uint32_t{speeds.data[k]} << (8 * k);
    LogExtendedSpeeds(bits);
  }
  params->option_rom_enabled = v->zot_option_rom[p];
  params->banner_enabled = v->zot_banner_enabled[p];
  params->banner_timeout = v->zot_banner_timeout[p];
  params->hot_key = v->zot_hot_key[p];
  FromNvm(kLinkSpeeds, v->zot_link_speed[p], &params->link_speed);
  // The boot retry count has no option of its own: it stays as the caller set it.
  params->vlan_id = v->zot_vlan_id[t.index];
  // Indexed by the target function, unlike the port-indexed values above, so a named storage
  // function gives its own VLAN and protocol.
  params->vlan_enabled = v->zot_vlan_enabled[t.index];
  FromNvm(kBootProtocols, v->zot_boot_protocol[t.index], &params->boot_protocol);
  params->preboot_wol = v->zot_preboot_wol[p];
  return VYKMAPI_OK;
}
