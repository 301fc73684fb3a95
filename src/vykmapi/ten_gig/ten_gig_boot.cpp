// The 10G family's pre-boot configuration: the iSCSI and FCoE boot configuration images of a
// function, moved as they are between the NVRAM and the caller's buffer (they may hold
// secrets: their bytes are never logged), and the boot agent settings of a port in its feature
// words.

#include <cstring>
#include <vector>

#include "vykmapi/core/boot_block.h"
#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_boot.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/ten_gig/ten_gig_mac.h"
#include "vykmapi/vykmapi.h"

namespace {

// The image types of a boot configuration, by case: 0 (and above 3), 1, 2, 3.
struct BootImageKind {
  const char* get;
  const char* set;
  const char* label;  // "iSCSI" or "FCoE"
  bool by_function;   // chosen by the PCI function, else by the port
  bool log_mode_on_set;
  std::uint32_t types[4];
};
constexpr BootImageKind kIscsiImages{"GetTzraIscsiCfg", "SetTzraIscsiCfg", "iSCSI", true, false,
                                     {0xC0000000, 0x50000000, 0x80000001, 0x90000001}};
constexpr BootImageKind kFcoeImages{"GetTzraFcoeCfg", "SetTzraFcoeCfg", "FCoE", false, true,
                                    {0x10000001, 0x30000001, 0x60000001, 0x70000001}};

// Fairsight management (oem_mode 6 to 8) chooses both images by the port.
bool Fairsight(const AdapterRecord* rec) { return rec->oem_mode >= 6 && rec->oem_mode <= 8; }

std::uint32_t ImageType(const AdapterRecord* rec, const BootImageKind& kind, const char* routine) {
  if (Fairsight(rec)) {
    if (kind.by_function) {
      MapiDebugPrint(kLogInfo, "%s() e_Fairsight configured\n", routine);
    } else {
      MapiDebugPrint(kLogInfo, "%s() e_Fairsight configured Mode 0x%X\n", routine, rec->oem_mode);
    }
    return kind.types[rec->function_id == 0 ? 2 : 3];
  }
  const std::uint32_t which = kind.by_function ? rec->function_no : rec->function_id;
  return kind.types[which <= 3 ? which : 0];
}

// Steps the getter and the setter share: the multi-function state refreshed, the port, the
// image's address and length. *offset and *length are set on success.
std::uint32_t LocateImage(AdapterRecord* rec, const BootImageKind& kind, bool set, std::uint32_t* offset,
                          std::uint32_t* length) {
  const char* routine = set ? kind.set : kind.get;
  if (std::uint32_t s = GetTzraPermMacAddr(rec)) {
    MapiDebugPrint(kLogInfo, "%s GetTzraPermMacAddr() failed uRet %d\n", routine, static_cast<int>(s));
  }
  if (!set || kind.log_mode_on_set) MapiDebugPrint(kLogInfo, "%s pAdapter->mf_mode 0x%X\n", routine, rec->mf_mode);
  if (std::uint32_t s = IdentifyTzraPort(rec)) {
    MapiDebugPrint(kLogError, "%s() IdentifyTzraPort() failed(%u)\r\n", routine, s);
    return s;
  }
  const std::uint32_t type = ImageType(rec, kind, routine);
  if (std::uint32_t s = GetTzraCfgOffsetLen(rec, type, offset, length)) {
    MapiDebugPrint(kLogError, "%s() GetTzraCfgOffsetLen() failed %u\r\n", routine, s);
    return s;
  }
  return VYKMAPI_OK;
}

std::uint32_t GetBootImage(const BootImageKind& kind, AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  std::uint32_t offset = 0;
  std::uint32_t image_length = 0;
  if (std::uint32_t s = LocateImage(rec, kind, false, &offset, &image_length)) {
    *length = 0;
    return s;
  }
  return HandOutBootBlock(kind.get, kind.label, image_length, buffer, length, [&] {
    const std::uint32_t s = BTzraReadEeprom(rec, offset, buffer, image_length);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %u, offset 0x%08X\r\n", kind.get, s, offset);
    }
    return s;
  });
}

// The caller's buffer stays as given: the write byte-reverses a copy of it.
std::uint32_t SetBootImage(const BootImageKind& kind, AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  std::uint32_t offset = 0;
  std::uint32_t image_length = 0;
  if (std::uint32_t s = LocateImage(rec, kind, true, &offset, &image_length)) return s;
  if (!BootBlockLengthMatches(kind.set, kind.label, image_length, length)) return VYKMAPI_INVALID_PARAMETER;
  std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(buffer),
                                 static_cast<const std::uint8_t*>(buffer) + length);
  const std::uint32_t s = WriteTzraBytes(rec, copy.data(), offset, length, kind.set);
  // The copy held what the caller gave; nothing of it outlives the call.
  std::memset(copy.data(), 0, copy.size());
  return s;
}

// Port word 2: the boot protocol code (bits 0-2) of each record value 0 to 5.
constexpr std::uint32_t kBootProtocolCode[] = {7, 0, 1, 2, 3, 4};
constexpr std::uint32_t kMaxBootProtocol = 5;
// The UEFI boot mode (port word 4, bits 20-22) and the value that asks to keep it.
constexpr std::uint32_t kUefiShift = 20;
constexpr std::uint32_t kUefiUndi = 0;
constexpr std::uint32_t kUefiFcoe = 1;
constexpr std::uint32_t kUefiIscsi = 2;
constexpr std::uint32_t kKeepUefiMode = 0x669955AA;

// Whether the port takes a forced boot link speed.
bool SpeedCfgPort(const AdapterRecord* rec) { return IsTzraSpeedCfgPort(rec) != 0 && HasTzraExtPhy2(rec) == 0; }

std::uint32_t LinkSpeedFromCode(std::uint32_t code) {
  switch (code) {
    case 0:
    case 7: return 8;
    case 5: return 6;
    case 8: return 9;
    default: return 0;
  }
}
std::uint32_t LinkSpeedCode(std::uint32_t speed) {
  switch (speed) {
    case 6: return 5;
    case 8: return 7;
    case 9: return 8;
    default: return 0;
  }
}

std::uint32_t Field(std::uint32_t word, unsigned shift, std::uint32_t mask) { return (word >> shift) & mask; }
std::uint32_t Flag(std::uint32_t value) { return value != 0 ? 1 : 0; }

}  // namespace

std::uint32_t GetTzraIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  return GetBootImage(kIscsiImages, rec, buffer, length);
}
std::uint32_t SetTzraIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  return SetBootImage(kIscsiImages, rec, buffer, length);
}
std::uint32_t GetTzraFcoeCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  return GetBootImage(kFcoeImages, rec, buffer, length);
}
std::uint32_t SetTzraFcoeCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  return SetBootImage(kFcoeImages, rec, buffer, length);
}

std::uint32_t GetTzraZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  TzraBlocks blocks;
  if (std::uint32_t s = ReadTzraBlocks(rec, &blocks)) {
    MapiDebugPrint(kLogError, "GetTzraZotCfg() BTzraRdTestNVRAM() failed(%u)\r\n", s);
    return s;
  }
  const std::uint32_t shared = blocks.Word(TzraSharedFeatureWord(TzraPathOf(rec)));
  switch (params->version) {
    case 3: params->prevent_iscsi = Field(shared, kTzraIscsiPreventedBit, 1); [[fallthrough]];
    case 2: params->prevent_fcoe = Field(shared, kTzraFcoePreventedBit, 1); [[fallthrough]];
    case 1: break;
    default: MapiDebugPrint(kLogError, "GetTzraZotCfg() unsupported version\r\n"); return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const std::uint32_t w0 = blocks.Word(TzraPortFeatureWord(rec, 0));
  const std::uint32_t w2 = blocks.Word(TzraPortFeatureWord(rec, 2));
  const std::uint32_t w4 = blocks.Word(TzraPortFeatureWord(rec, 4));
  params->preboot_wol = Field(w0, 24, 1);
  params->option_rom_enabled = Field(w0, 25, 1);
  const std::uint32_t code = Field(w2, 0, 7);
  params->boot_protocol = code <= 4 ? code + 1 : 0;
  params->boot_strap_type = Field(w2, 24, 3);
  params->banner_enabled = Field(w2, 10, 1);
  params->banner_timeout = Field(w2, 20, 0xF);
  params->hot_key = Field(w2, 11, 1);
  params->boot_retry_count = Field(w2, 3, 7);
  params->link_speed = SpeedCfgPort(rec) ? LinkSpeedFromCode(Field(w2, 26, 0xF)) : 0;
  params->vlan_id = Field(w4, 0, 0xFFFF);
  params->vlan_enabled = Field(w4, 16, 1);
  return VYKMAPI_OK;
}

std::uint32_t SetTzraZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  TzraBlocks blocks;
  if (std::uint32_t s = ReadTzraBlocks(rec, &blocks)) {
    MapiDebugPrint(kLogError, "SetTzraZotCfg() BTzraRdTestNVRAM() failed(%u)\r\n", s);
    return s;
  }
  if (params->version < 1 || params->version > 3) {
    MapiDebugPrint(kLogError, "SetTzraZotCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const std::uint32_t protocol = params->boot_protocol;
  if (protocol > kMaxBootProtocol) {
    MapiDebugPrint(kLogError, "SetTzraZotCfg() invalid boot protocol %u\r\n", protocol);
    return VYKMAPI_INVALID_PARAMETER;
  }
  const std::uint32_t a0 = TzraPortFeatureWord(rec, 0);
  blocks.SetBits(a0, 3u << 24, (Flag(params->option_rom_enabled) << 25) | (Flag(params->preboot_wol) << 24));

  const std::uint32_t strap = params->boot_strap_type >= 1 && params->boot_strap_type <= 3 ? params->boot_strap_type : 0;
  const std::uint32_t speed = SpeedCfgPort(rec) ? LinkSpeedCode(params->link_speed) : 0;
  const std::uint32_t w2 = kBootProtocolCode[protocol] | ((params->boot_retry_count & 7) << 3) |
                           (Flag(params->banner_enabled) << 10) | (Flag(params->hot_key) << 11) |
                           ((params->banner_timeout & 0xF) << 20) | (strap << 24) | (speed << 26);
  blocks.SetBits(TzraPortFeatureWord(rec, 2), 0x3FF00C3F, w2);

  const std::uint32_t a4 = TzraPortFeatureWord(rec, 4);
  const bool keep_uefi = params->prevent_iscsi == kKeepUefiMode;
  if ((protocol == 4 || protocol == 5) && !keep_uefi) {
    MapiDebugPrint(kLogInfo, protocol == 4 ? "UEFI setting PORT_FEATURE_UEFI_MODE_ISCSI\n"
                                           : "UEFI setting PORT_FEATURE_UEFI_MODE_FCoE\n");
    blocks.SetBits(a4, 7u << kUefiShift, (protocol == 4 ? kUefiIscsi : kUefiFcoe) << kUefiShift);
  } else if (protocol == 1) {
    MapiDebugPrint(kLogInfo, "UEFI setting PORT_FEATURE_UEFI_MODE_UNDI\n");
    blocks.SetBits(a4, 7u << kUefiShift, kUefiUndi << kUefiShift);
  }
  blocks.SetBits(a4, 0x1FFFF, (Flag(params->vlan_enabled) << 16) | (params->vlan_id & 0xFFFF));

  if (std::uint32_t s = UpdatePortFeatCfg(rec, &blocks)) {
    MapiDebugPrint(kLogError, "SetTzraZotCfg() UpdatePortFeatCfg() failed %u\r\n", s);
    return s;
  }
  return VYKMAPI_OK;
}
