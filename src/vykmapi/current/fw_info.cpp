#include "vykmapi/current/fw_info.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "vykmapi/current/image_versions.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/nvm_options.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/current/vpd_image.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/base/text_format.h"

namespace {

constexpr std::uint32_t kBundleOption = 107;
constexpr std::uint32_t kMfgKitOption = 89;
constexpr std::uint32_t kMfgTimeOption = 90;
constexpr std::uint32_t kPldmVersionAt = 8;
constexpr std::size_t kShortFwText = 16;

struct Directory {
  std::uint32_t* words = nullptr;
  ~Directory() { std::free(words); }
};

// The magic word and the directory: 58, 2, or 0.
std::uint32_t LoadDirectory(AdapterRecord* rec, const char* routine, Directory* dir) {
  if (std::uint32_t s = ValidateNvmMagicValue(rec); s != 0) return s;
  if (alloc_and_get_nvm_dir(rec->service_name, &dir->words) != 0) {
    MapiDebugPrint(kLogError, "%s() alloc_and_get_nvm_dir() failed\r\n", routine);
    return VYKMAPI_READCONFIG;
  }
  return VYKMAPI_OK;
}

// A word of the image of `type` at byte `at`.
bool ImageWord(AdapterRecord* rec, const Directory& dir, std::uint32_t type, std::uint32_t at, std::uint32_t* value) {
  std::uint32_t offset = 0, length = 0;
  if (nvm_find_image(rec->service_name, type, &offset, &length, dir.words) != 0) return false;
  std::uint8_t word[4] = {};
  if (read_image_bytes(rec, offset, at, sizeof word, word) != 0) return false;
  std::memcpy(value, word, sizeof *value);
  return true;
}

void BundleText(std::uint32_t v, char* out, std::size_t size) {
  FormatText(out, size, "%u.%u.%u", (v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// The version text of the image of `type`; a missing image leaves the text as it is.
void ImageText(AdapterRecord* rec, const Directory& dir, std::uint32_t type, char* out, std::size_t size) {
  std::uint32_t offset = 0, length = 0, index = 0;
  if (nvm_find_image_and_index(rec->service_name, type, &offset, &length, &index, dir.words) != 0) return;
  GetImageVersionText(rec, type, offset, length, out, static_cast<std::uint32_t>(size));
}

// The management firmware's version: what follows "mfw" in the driver's firmware text (one space
// skipped) up to a space or the end, at most `chars` characters; `read` characters are asked for.
void MfwVersion(AdapterRecord* rec, std::size_t read, std::size_t chars, char* out, std::size_t size) {
  char text[kNativeTextSize + 1] = {};
  if (std::uint32_t s = vyk_native_get_fw_version(rec->service_name, text, static_cast<std::uint32_t>(read + 1)); s != 0) {
    MapiDebugPrint(kLogError, "vyk_native_get_fw_version() failed %u\r\n", s);
    return;
  }
  const char* at = std::strstr(text, "mfw");
  if (at == nullptr) return;
  at += 3;
  if (*at == ' ') ++at;
  std::size_t n = 0;
  while (at[n] != '\0' && at[n] != ' ' && n < chars) ++n;
  FormatText(out, size, "%.*s", static_cast<int>(n), at);
}

void Vpd(AdapterRecord* rec, const Directory& dir, NUXX_VPD_INFO* vpd) {
  if (std::uint32_t s = get_vpd_info_from_image(rec, dir.words, vpd); s != 0) {
    MapiDebugPrint(kLogError, "get_vpd_info_from_image() failed %u\r\n", s);
  }
}

// The Lkp edition's bundle and manufacturing data as driver options: false when they cannot be read.
bool LkpOptions(AdapterRecord* rec, NUXX_FW_INFO_EX* info) {
  NvmCfgOption list[3] = {};
  const std::uint32_t ids[3] = {kBundleOption, kMfgKitOption, kMfgTimeOption};
  for (int i = 0; i < 3; ++i) {
    list[i].version = 1;
    list[i].option_id = ids[i];
  }
  if (std::uint32_t s = vyk_lkp_get_nvm_cfg_list(rec, 3, list); s != 0) {
    MapiDebugPrint(kLogError, "GetNUXXFwInfoEx(): vyk_lkp_get_nvm_cfg_list() failed(%u)\r\n", s);
    return false;
  }
  std::uint32_t values[3] = {};
  for (int i = 0; i < 3; ++i) std::memcpy(&values[i], list[i].data, list[i].size < 4 ? list[i].size : 4);
  BundleText(values[0], info->yzb_ver, sizeof info->yzb_ver);
  info->mfg_kit_version = values[1];
  info->mfg_time = values[2];
  return true;
}

}  // namespace

std::uint32_t GetNUXXFwInfo(AdapterRecord* rec, NUXX_FW_INFO* info) {
  Directory dir;
  if (std::uint32_t s = LoadDirectory(rec, "GetNUXXFwInfo", &dir); s != 0) return s;
  std::uint32_t bundle = 0;
  if (ImageWord(rec, dir, kNvmCfg1Type, kCfgBundleVersion, &bundle)) BundleText(bundle, info->yzb_ver, sizeof info->yzb_ver);
  ImageText(rec, dir, kOptionRomType, info->zot_ver, sizeof info->zot_ver);
  ImageText(rec, dir, kWycType, info->wyc_ver, sizeof info->wyc_ver);
  MfwVersion(rec, kShortFwText, sizeof info->mfw_ver - 1, info->mfw_ver, sizeof info->mfw_ver);
  Vpd(rec, dir, &info->vpd);
  return VYKMAPI_OK;
}

// The running bundle's word of the public area's global block.
constexpr std::uint32_t kActiveBundleWord = 7;

std::uint32_t GetNUXXFwInfoEx(AdapterRecord* rec, NUXX_FW_INFO_EX* info) {
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) {
    MapiDebugPrint(kLogError, "GetNUXXFwInfoEx() IdentifyNUXXPort() failed(%u)\r\n", s);
    return s;
  }
  Directory dir;
  if (std::uint32_t s = LoadDirectory(rec, "GetNUXXFwInfoEx", &dir); s != 0) return s;
  const std::uint32_t version = info->version;
  if (version >= 2 && version <= 5) {
    char text[kNuxxFwTextSize] = {};
    if (jvd_get_ext_phy_fw_version(rec, text, sizeof text) == 0 && text[0] != '\0') {
      FormatText(info->ext_phy_fw_ver, sizeof info->ext_phy_fw_ver, "%s", text);
    }
  }
  if (version > 2) {
    // The running bundle from the public area's global block; a word that cannot be read leaves
    // it 0 (reg_read logs it), as identification leaves an unreadable area.
    McpPublicArea area(rec);
    std::uint32_t bundle = 0;
    area.Global(kActiveBundleWord, &bundle);
    info->active_bundle = bundle;
  }
  if ((rec->flags & kFlagLkp) != 0 && version == 5) {
    LkpOptions(rec, info);
  } else {
    std::uint32_t word = 0;
    if (ImageWord(rec, dir, kNvmCfg1Type, kCfgBundleVersion, &word)) BundleText(word, info->yzb_ver, sizeof info->yzb_ver);
    if (version == 5) {
      if (ImageWord(rec, dir, kNvmCfg1Type, kCfgMfgKitVersion, &word)) info->mfg_kit_version = word;
      if (ImageWord(rec, dir, kNvmCfg1Type, kCfgMfgTime, &word)) info->mfg_time = word;
      if (ImageWord(rec, dir, kPldmType, kPldmVersionAt, &word)) {
        FormatText(info->pldm_version, sizeof info->pldm_version, "%u.%u.%u.%u", word >> 24, (word >> 16) & 255,
                   (word >> 8) & 255, word & 255);
      } else {
        MapiDebugPrint(kLogError, "PLDM:: Image not found\n");
      }
    }
  }
  ImageText(rec, dir, kOptionRomType, info->zot_ver, sizeof info->zot_ver);
  ImageText(rec, dir, kWycType, info->wyc_ver, sizeof info->wyc_ver);
  if (version > 3) ImageText(rec, dir, kInitHwType, info->init_hw, sizeof info->init_hw);
  MfwVersion(rec, kNativeTextSize, kShortFwText, info->mfw_ver, sizeof info->mfw_ver);
  Vpd(rec, dir, &info->vpd);
  return VYKMAPI_OK;
}
