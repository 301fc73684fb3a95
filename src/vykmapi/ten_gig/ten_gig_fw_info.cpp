#include "vykmapi/ten_gig/ten_gig_fw_info.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "vykmapi/core/adapter_names.h"
#include "vykmapi/base/byte_text.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/ethtool_info.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/vykmapi.h"

namespace {

using TextField = char (TZRA_FW_INFO::*)[16];

// An image whose text goes into a field: from a record version on, and in the main directory
// only while no management firmware image was found in the extended one.
struct TextRow {
  std::uint32_t type;
  TextField field;
  std::uint32_t from_version;
  const char* name;
  bool unless_management_firmware = false;
};

constexpr std::uint32_t kMfw2 = 0x30000003;
constexpr std::uint32_t kVpdImage = 0xA0000001;
constexpr std::uint32_t kSharedCfg = 0xE0000003;
constexpr std::uint32_t kModulesPn = 0x30000000;
constexpr std::uint32_t kBc1 = 0xF0000000;

constexpr TextRow kExtendedTexts[] = {
    {0x10000001, &TZRA_FW_INFO::feb_cfg_ver, 3, "FEB_CFG"},
    {0x20000001, &TZRA_FW_INFO::fcoe_b_ver, 3, "FCOE_B"},
    {0x30000001, &TZRA_FW_INFO::feb_cfg2_ver, 3, "FEB_CFG2"},
    {0x40000001, &TZRA_FW_INFO::feb_cprg_ver, 3, "FEB_CPRG"},
    {0x60000001, &TZRA_FW_INFO::feb_cfg3_ver, 8, "FEB_CFG3"},
    {0x70000001, &TZRA_FW_INFO::feb_cfg4_ver, 8, "FEB_CFG4"},
    {0x80000001, &TZRA_FW_INFO::i_b_cfg3_ver, 8, "I_B_CFG3"},
    {0x90000001, &TZRA_FW_INFO::i_b_cfg4_ver, 8, "I_B_CFG4"},
    {0x90800003, &TZRA_FW_INFO::wyc_ver, 8, "WYC"},
};
// The main directory's first walk (record version 2 on).
constexpr TextRow kNetworkTexts[] = {
    {0x20000000, &TZRA_FW_INFO::ncsi_cmn_ver, 2, "NCSI_CMN", true},
    {0x60000000, &TZRA_FW_INFO::ncsi_elib_ver, 2, "NCSI_ELIB", true},
    {0x70000000, &TZRA_FW_INFO::l2t_ver, 2, "L2T"},
    {0x80000000, &TZRA_FW_INFO::l2c_ver, 2, "L2C"},
    {0x90000000, &TZRA_FW_INFO::l2x_ver, 2, "L2X"},
    {0xA0000000, &TZRA_FW_INFO::l2u_ver, 2, "L2U"},
};
// Its second walk (every version); the MODULES_PN text is formed, its field then cleared.
constexpr TextRow kBootTexts[] = {
    {0x50000000, &TZRA_FW_INFO::i_b_cfg2_ver, 1, "I_B_CFG2"},
    {kModulesPn, &TZRA_FW_INFO::modules_pn_ver, 1, "MODULES_PN"},
    {0x40000000, &TZRA_FW_INFO::ipmi_ver, 1, "IPMI"},
    {0x00000000, &TZRA_FW_INFO::bc2_ver, 1, "BC2"},
    {0x10000000, &TZRA_FW_INFO::zot_ver, 1, "ZOT"},
    {0xC0000000, &TZRA_FW_INFO::i_b_cfg_ver, 1, "I_B_CFG"},
    {0xD0000000, &TZRA_FW_INFO::iscsi_b_ver, 1, "ISCSI_B"},
    {0xB0000000, &TZRA_FW_INFO::i_b_cprg_ver, 1, "I_B_CPRG"},
};

const TextRow* RowOf(std::span<const TextRow> rows, std::uint32_t type) {
  for (const TextRow& r : rows) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

class FwInfoReader {
 public:
  FwInfoReader(AdapterRecord* rec, TZRA_FW_INFO* info) : rec_(rec), info_(info) {}

  // The text of the image at `address` into `field`.
  std::uint32_t Text(std::uint32_t address, std::uint32_t type, char (&field)[16]) {
    char text[kTzraVersionTextBytes];
    std::uint32_t s = common_nvm_fw_ver_string(rec_, address, type, text, info_);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "GetTzraFwInfo() common_nvm_fw_ver_string() %lu\r\n", static_cast<unsigned long>(s));
      return s;
    }
    std::snprintf(field, sizeof field, "%.15s", text);
    return VYKMAPI_OK;
  }
  std::uint32_t Row(const TextRow& row, const TzraDirEntry& e) {
    MapiDebugPrint(kLogInfo, "GetTzraFwInfo: CODE_IMAGE_TYPE_%s, uAddr = 0x%x\n", row.name, e.nvram);
    return Text(e.nvram, row.type, info_->*row.field);
  }
  std::uint32_t Read(std::uint32_t address, void* out, std::uint32_t length) {
    std::uint32_t s = BTzraReadEeprom(rec_, address, out, length);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "GetTzraFwInfo() BTzraReadEeprom() return %lu, offset %lu\r\n",
                     static_cast<unsigned long>(s), static_cast<unsigned long>(address));
    }
    return s;
  }
  std::uint32_t Word(std::uint32_t address, std::uint32_t* value) {
    std::uint8_t b[4];
    std::uint32_t s = Read(address, b, 4);
    if (s == VYKMAPI_OK) *value = tzra::Be32(b);
    return s;
  }

 private:
  AdapterRecord* rec_;
  TZRA_FW_INFO* info_;
};

// The shared configuration image's words.
std::uint32_t SharedConfig(FwInfoReader& r, const TzraDirEntry& e, TZRA_FW_INFO* info) {
  std::uint32_t w76 = 0, w72 = 0, w64 = 0, w60 = 0;
  if (std::uint32_t s = r.Word(e.nvram + 0x4C, &w76); s != VYKMAPI_OK) return s;
  if (std::uint32_t s = r.Word(e.nvram + 0x48, &w72); s != VYKMAPI_OK) return s;
  const bool long_enough = e.Length() >= 84;
  info->shared_cfg_76 = long_enough ? w76 & 0x0FFFFFFF : 0;
  info->yzb_ver = long_enough ? w72 & 0x0FFFFFFF : 0;
  if (std::uint32_t s = r.Word(e.nvram + 0x40, &w64); s != VYKMAPI_OK) return s;
  if (std::uint32_t s = r.Word(e.nvram + 0x3C, &w60); s != VYKMAPI_OK) return s;
  info->shared_cfg_64 = w64 & 0x3FFFFFFF;
  info->shared_cfg_60 = w60 & 0x3FFFFFFF;
  return VYKMAPI_OK;
}

// The extended directory's images; *management_firmware when it holds MFW2.
std::uint32_t ExtendedImages(AdapterRecord* rec, FwInfoReader& r, const std::uint8_t* head, TZRA_FW_INFO* info,
                             bool* management_firmware) {
  info->ext_vpd_present = 0;
  const TzraDirEntry last = TzraPrimaryEntry(head, tzra::kExtendedSlot);
  if (!TzraHoldsExtended(last)) return VYKMAPI_OK;
  std::uint8_t ext[tzra::kExtendedBytes];
  if (std::uint32_t s = ReadTzraExtended(rec, last.nvram, ext, "GetTzraFwInfo"); s != VYKMAPI_OK) return s;
  const std::uint32_t count = tzra::Be32(ext);
  for (std::uint32_t k = 0; k < count; ++k) {
    const TzraDirEntry e = TzraExtendedEntry(ext, k);
    if (e.Length() == 0) continue;
    std::uint32_t s = VYKMAPI_OK;
    if (e.Type() == kMfw2) {
      MapiDebugPrint(kLogInfo, "GetTzraFwInfo: CODE_IMAGE_TYPE_MFW2, uAddr = 0x%x\n", e.nvram);
      s = r.Text(e.nvram, kMfw2, info->bc2_ver);
      if (s == VYKMAPI_OK) std::memcpy(info->ncsi_elib_ver, info->bc2_ver, sizeof info->ncsi_elib_ver);
      *management_firmware = true;
    } else if (e.Type() == kVpdImage) {
      info->ext_vpd_present = 1;
    } else if (e.Type() == kSharedCfg) {
      if (info->version > 9) s = SharedConfig(r, e, info);
    } else if (const TextRow* row = RowOf(kExtendedTexts, e.Type()); row != nullptr && info->version >= row->from_version) {
      s = r.Row(*row, e);
    }
    if (s != VYKMAPI_OK) return s;
  }
  return VYKMAPI_OK;
}

// One walk of the main directory over a table of texts.
std::uint32_t MainImages(FwInfoReader& r, const std::uint8_t* head, std::span<const TextRow> rows, TZRA_FW_INFO* info,
                         bool management_firmware) {
  for (std::uint32_t i = 0; i < tzra::kDirectoryEntries; ++i) {
    const TzraDirEntry e = TzraPrimaryEntry(head, i);
    if (e.Length() == 0) continue;
    const TextRow* row = RowOf(rows, e.Type());
    if (row == nullptr || (row->unless_management_firmware && management_firmware)) continue;
    if (std::uint32_t s = r.Row(*row, e); s != VYKMAPI_OK) return s;
    if (row->type == kModulesPn) std::memset(info->modules_pn_ver, 0, sizeof info->modules_pn_ver);
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t GetTzraFwInfo(AdapterRecord* rec, TZRA_FW_INFO* info) {
  const bool native = rec->native_kind == kNativeTenGig;
  std::uint8_t head[tzra::kHeadBytes];
  if (std::uint32_t s = BTzraReadEeprom(rec, 0, head, sizeof head); s != VYKMAPI_OK) {
    if (native) {
      MapiDebugPrint(kLogError, "GetTzraFwInfo() BTzraReadEeprom() return %lu, offset %lu\r\n",
                     static_cast<unsigned long>(s), 0ul);
    } else {
      MapiDebugPrint(kLogError, "GetTzraFwInfo() EthtoolGetEeprom() return %lu, offset %lu\r\n",
                     static_cast<unsigned long>(s), 0ul);
    }
    return s;
  }
  if (std::uint32_t s = CheckTzraHead(head, "GetTzraFwInfo"); s != VYKMAPI_OK) return s;
  if (!native && EthtoolGetDrvInfo(rec) < 0) {
    MapiDebugPrint(kLogError, "GetTzraFwInfo(): failed to get driver info\r\n");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  const std::uint32_t v = info->version;
  if (v == 0 || v > kTzraFwInfoVersion) {
    MapiDebugPrint(kLogError, "GetTzraFwInfo() return VYKMAPI_UNSUPPORTED_VERSION\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  FwInfoReader r(rec, info);
  if (v >= 9) {
    if (std::uint32_t s = r.Read(0x2B4, info->backup_mac, sizeof info->backup_mac); s != VYKMAPI_OK) return s;
    const std::uint8_t* b = info->backup_mac;
    MapiDebugPrint(kLogInfo,
                   "GetTzraFwInfo() Backup MAC addrees 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x 0x%2.2x, "
                   "0x%2.2x \r\n",
                   b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
  }
  if (v >= 8) info->zot_rom_id = 0;
  if (v >= 7) info->iscsi_boot_ip_mode = 0;
  if (v >= 4) {
    std::uint32_t vpd[64];
    if (std::uint32_t s = r.Read(0x540, vpd, sizeof vpd); s != VYKMAPI_OK) return s;
    ByteSwapDwords(vpd, 64);
    std::memcpy(info->vpd, vpd, sizeof info->vpd);
  }
  bool management_firmware = false;
  if (v >= 3) {
    if (std::uint32_t s = ExtendedImages(rec, r, head, info, &management_firmware); s != VYKMAPI_OK) return s;
  }
  if (v >= 2) {
    std::snprintf(info->ext_phy_fw_ver, sizeof info->ext_phy_fw_ver, "%.15s", rec->ext_phy_fw_ver);
    if (std::uint32_t s = MainImages(r, head, kNetworkTexts, info, management_firmware); s != VYKMAPI_OK) return s;
  }
  if (const std::uint32_t bc1 = tzra::Be32(head + tzra::kBootCodeLength); bc1 != 0) {
    const std::uint32_t address = tzra::Be32(head + tzra::kBootCodeAddress);
    MapiDebugPrint(kLogInfo, "GetTzraFwInfo: uBc1addr = 0x%x\n", address);
    if (std::uint32_t s = r.Text(address, kBc1, info->bc_ver); s != VYKMAPI_OK) return s;
  }
  return MainImages(r, head, kBootTexts, info, management_firmware);
}

std::uint32_t GetTzraExtVpd(AdapterRecord* rec, std::uint32_t* buf, std::uint32_t* len) {
  if (len == nullptr) return VYKMAPI_INVALID_PARAMETER;
  std::uint32_t offset = 0, length = 0;
  if (std::uint32_t s = GetTzraCfgOffsetLen(rec, kVpdImage, &offset, &length); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "GetTzraExtVpd() GetTzraCfgOffsetLen() failed %lu\r\n", static_cast<unsigned long>(s));
    *len = 0;
    return s;
  }
  if (buf == nullptr) {
    *len = length;
    return VYKMAPI_OK;
  }
  if (*len < length) {
    MapiDebugPrint(kLogError, "GetTzraExtVpd() buffer length %lu, extended VPD length %lu\r\n",
                   static_cast<unsigned long>(*len), static_cast<unsigned long>(length));
    return VYKMAPI_BUFSHORT;
  }
  if (std::uint32_t s = BTzraReadEeprom(rec, offset, buf, length); s != VYKMAPI_OK) return s;
  *len = length;
  return VYKMAPI_OK;
}

std::uint32_t SetTzraExtVpd(AdapterRecord* rec, const std::uint32_t* buf, std::uint32_t len) {
  std::uint32_t offset = 0, length = 0;
  if (std::uint32_t s = GetTzraCfgOffsetLen(rec, kVpdImage, &offset, &length); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "SetTzraExtVpd() GetTzraCfgOffsetLen() failed %lu\r\n", static_cast<unsigned long>(s));
    return s;
  }
  std::uint32_t s = common_nvm_prog_image_in_extended_dir(rec, buf, len);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "SetTzraExtVpd() common_nvm_prog_image_in_extended_dir() return %lu\r\n",
                   static_cast<unsigned long>(s));
  }
  return s;
}

std::uint32_t GetISCSIRuntimeIP() {
  constexpr const char* kCount = "iscsiadm -m session | wc -c";
  constexpr const char* kList = "iscsiadm -m session";
  char counted[1024] = {};
  if (RunSystemCommand(kCount, counted, sizeof counted) == 0) {
    MapiDebugPrint(kLogError, "GetISCSIRuntimeIP() Failed to execute the cmd: %s\r\n", kCount);
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (std::strcmp(counted, "0\n") == 0) return VYKMAPI_INVALID_PARAMETER;
  const unsigned long bytes = std::strtoul(counted, nullptr, 10);
  // The listing is never produced here; the count is bounded all the same.
  std::vector<char> listing(std::min<unsigned long>(bytes, 1u << 20) + 1, '\0');
  if (RunSystemCommand(kList, listing.data(), static_cast<std::uint32_t>(listing.size())) == 0) {
    MapiDebugPrint(kLogError, "GetISCSIRuntimeIP() Failed to execute the cmd: %s\r\n", kList);
    return VYKMAPI_INVALID_PARAMETER;
  }
  return VYKMAPI_INVALID_PARAMETER;
}
