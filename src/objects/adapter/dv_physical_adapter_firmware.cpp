// The adapter's firmware information, read once from the management library: the firmware
// versions by component, the VPD keywords of the family images or the extended VPD block, the
// backup MAC address, the Vantix decision by management firmware version and the Ulm OEM test.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fwtool/front_end.h"
#include "objects/function/dv_function.h"
#include "objects/adapter/dv_physical_adapter_imp.h"
#include "objects/port/dv_physical_port.h"
#include "objects/utility/dv_utility.h"
#include "objects/function/function_entries.h"
#include "objects/base/library_entries.h"
#include "objects/adapter/vpd_walk.h"
#include "platform/adapter_models.h"
#include "platform/clock.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr int kLoadAttempts = 200;
constexpr std::uint64_t kLoadRetryMicros = 200'000;
constexpr std::uint32_t kKwadFwInfoVersion = 9;
constexpr std::uint32_t kPortModeOption = 38;
constexpr std::size_t kFamilyVpdImageSize = 128;
constexpr std::size_t kVpdTagDataSize = sizeof(NUXX_VPD_TAG::tag_data);

// Statuses after which the load is tried again (63: another process holds the adapter).
bool IsRetriedStatus(std::uint32_t status) {
  return status == 38 || status == 53 || status == 63 || status == 79;
}

// A fixed text field as a string, never past the field.
template <std::size_t N>
std::string FieldString(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
void SetIfPresent(DvFwVersionMap& versions, std::int32_t key, const char (&field)[N]) {
  std::string text = FieldString(field);
  if (!text.empty()) versions[key] = std::move(text);
}

bool ContainsMfw(const std::string& text) { return text.find("MFW") != std::string::npos; }

std::string MacText(const std::uint8_t* mac) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

bool IsUnsetMac(const std::uint8_t* mac) {
  return std::all_of(mac, mac + 6, [](std::uint8_t b) { return b == 0x00; }) ||
         std::all_of(mac, mac + 6, [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace

// ---- Loading ----

DvResult DvPhysicalAdapterImp::initFwInfo() {
  mKwadFwInfo.Reset();
  mTzraFwInfo.Reset();
  m_fw_info_NUXX.Reset();
  // With no driver loaded, the first function is asked.
  std::uint32_t handle = muNicHdls.empty() ? 0 : muNicHdls[0];
  for (std::size_t i = 0; i < mAdapterInfos.size() && i < muNicHdls.size(); ++i) {
    if (mAdapterInfos[i]->block.driver_loaded != 0) {
      handle = muNicHdls[i];
      break;
    }
  }
  if (muNicType == kNicCurrent && muNicHdls.empty()) return 1;
  for (int attempt = 1; attempt <= kLoadAttempts; ++attempt) {
    std::uint32_t status = 0;
    std::uint32_t* version = nullptr;
    switch (muNicType) {
      case kNicGigabit: {
        KWAD_FW_INFO& info = mKwadFwInfo.Make();
        info.version = kKwadFwInfoVersion;
        status = AdapterFirmware().GetKwadFwInfo(handle, &info);
        version = &info.version;
        break;
      }
      case kNicTenGig: {
        TZRA_FW_INFO& info = mTzraFwInfo.Make();
        info.version = kTzraFwInfoVersion;
        status = AdapterFirmware().GetTzraFwInfo(handle, &info);
        version = &info.version;
        break;
      }
      case kNicCurrent: {
        NUXX_FW_INFO_EX& info = m_fw_info_NUXX.Make();
        info.version = kFwInfoExVersion;
        status = AdapterFirmware().GetNUXXFwInfoEx(handle, &info);
        version = &info.version;
        break;
      }
      default:
        return 1;
    }
    if (status == VYKMAPI_OK) {
      mbFwInfoLoaded = true;
      if ((muNicType == kNicGigabit && mKwadFwInfo.Get().ext_vpd_present != 0) ||
          (muNicType == kNicTenGig && mTzraFwInfo.Get().ext_vpd_present != 0)) {
        GetExtVPD(handle);
      }
      return 0;
    }
    *version = 0;
    if (!IsRetriedStatus(status) || attempt == kLoadAttempts) return 1;
    platform::SleepMicroseconds(kLoadRetryMicros);
  }
  return 1;
}

DvResult DvPhysicalAdapterImp::GetExtVPD(std::uint32_t handle) {
  std::uint32_t length = 0;
  std::uint32_t status = AdapterFirmware().GetExtVPD(handle, nullptr, &length);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::GetExtVPD() VykmapiGetExtVPD() returned %u", status);
    return 1;
  }
  // The block as whole words; the second read may not give more than was allocated.
  std::vector<std::uint32_t> words((length + 3) / 4, 0);
  const std::uint32_t allocated = length;
  status = AdapterFirmware().GetExtVPD(handle, words.data(), &length);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::GetExtVPD() VykmapiGetExtVPD() returned %u", status);
    return 1;
  }
  length = std::min(length, allocated);
  mExtVPD.clear();
  if (length < 5) return 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
  mExtVPD.assign(bytes + 4, bytes + length);
  if (muNicType == kNicGigabit || muNicType == kNicTenGig || muNicType == kNicCurrent) {
    for (std::size_t i = 0; i + 4 <= mExtVPD.size(); i += 4) {
      std::swap(mExtVPD[i], mExtVPD[i + 3]);
      std::swap(mExtVPD[i + 1], mExtVPD[i + 2]);
    }
  }
  return 0;
}

std::span<const std::uint8_t> DvPhysicalAdapterImp::FamilyVpdImage(int which) const {
  const std::uint8_t* vpd = nullptr;
  if (muNicType == kNicGigabit) vpd = mKwadFwInfo.Get().vpd;
  if (muNicType == kNicTenGig) vpd = mTzraFwInfo.Get().vpd;
  if (vpd == nullptr) return {};
  return {vpd + which * kFamilyVpdImageSize, kFamilyVpdImageSize};
}

// ---- Firmware versions ----

DvResult DvPhysicalAdapterImp::GetFwVersion(DvFwVersionMap& versions) {
  if (!mbFwInfoLoaded) initFwInfo();
  switch (muNicType) {
    case kNicGigabit: return GetKwadFwVersion(versions);
    case kNicTenGig: return GetTzraFwVersion(versions);
    case kNicCurrent: return GetNUXXFwVersion(versions);
    default: return 1;
  }
}

DvResult DvPhysicalAdapterImp::GetKwadFwVersion(DvFwVersionMap& versions) const {
  const KWAD_FW_INFO& r = mKwadFwInfo.Get();
  if (r.version == 0) return 1;
  versions.clear();
  versions[0] = FieldString(r.bc_ver);
  versions[1] = FieldString(r.bc2_ver);
  SetIfPresent(versions, 2, r.zot_ver);
  SetIfPresent(versions, 3, r.iscsi_b_ver);
  SetIfPresent(versions, 4, r.tvw_ver);
  SetIfPresent(versions, 5, r.ipmi_cfg_ver);
  SetIfPresent(versions, 6, r.ncsi_cmn_ver);
  SetIfPresent(versions, 22, r.wyc_ver);
  return 0;
}

DvResult DvPhysicalAdapterImp::GetTzraFwVersion(DvFwVersionMap& versions) const {
  const TZRA_FW_INFO& r = mTzraFwInfo.Get();
  if (r.version == 0) return 1;
  versions.clear();
  const std::string boot = FieldString(r.bc_ver);
  const std::string boot2 = FieldString(r.bc2_ver);
  if (ContainsMfw(boot)) {
    versions[19] = boot;
  } else if (!boot.empty()) {
    versions[0] = boot;
  }
  if (ContainsMfw(boot2)) {
    versions[19] = boot2;
  } else if (!boot2.empty()) {
    versions[1] = boot2;
  }
  if (r.zot_ver[0] != '\0') {
    versions[2] = FieldString(r.zot_ver);
  } else {
    SetIfPresent(versions, 2, r.zot_desc);
  }
  SetIfPresent(versions, 3, r.iscsi_b_ver);
  SetIfPresent(versions, 4, r.modules_pn_ver);
  SetIfPresent(versions, 5, r.ipmi_ver);
  SetIfPresent(versions, 6, r.ncsi_cmn_ver);
  SetIfPresent(versions, 9, r.l2t_ver);
  SetIfPresent(versions, 10, r.l2c_ver);
  SetIfPresent(versions, 11, r.l2x_ver);
  SetIfPresent(versions, 12, r.l2u_ver);
  SetIfPresent(versions, 13, r.fcoe_b_ver);
  SetIfPresent(versions, 14, r.fcode_ver);
  SetIfPresent(versions, 15, r.efi_ia32_ver);
  SetIfPresent(versions, 16, r.efi_ia64_ver);
  SetIfPresent(versions, 17, r.efi_ebc_ver);
  SetIfPresent(versions, 18, r.efi_x64_ver);
  SetIfPresent(versions, 22, r.wyc_ver);
  if (r.yzb_ver != 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u", r.yzb_ver >> 24, (r.yzb_ver >> 16) & 0xFF, (r.yzb_ver >> 8) & 0xFF);
    versions[23] = text;
  }
  return 0;
}

DvResult DvPhysicalAdapterImp::GetNUXXFwVersion(DvFwVersionMap& versions) {
  const NUXX_FW_INFO_EX& r = m_fw_info_NUXX.Get();
  if (r.version == 0) return 1;
  versions.clear();
  const std::string mfw = FieldString(r.mfw_ver);
  if (!mfw.empty()) {
    versions[0] = mfw;
    m_strMFWVersion = mfw;
  }
  SetIfPresent(versions, 2, r.zot_ver);
  SetIfPresent(versions, 22, r.wyc_ver);
  SetIfPresent(versions, 23, r.yzb_ver);
  SetIfPresent(versions, 24, r.ext_phy_fw_ver);
  SetIfPresent(versions, 25, r.init_hw);
  auto field = [](std::uint32_t word, int shift) { return (word >> shift) & 0x3F; };
  char text[32];
  std::snprintf(text, sizeof text, "%02u.%02u.%02u.%02u.%02u", field(r.mfg_kit_version, 24),
                field(r.mfg_kit_version, 18), field(r.mfg_kit_version, 12), field(r.mfg_kit_version, 6),
                field(r.mfg_kit_version, 0));
  versions[26] = text;
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", field(r.mfg_time, 12), field(r.mfg_time, 6), field(r.mfg_time, 0));
  versions[27] = text;
  SetIfPresent(versions, 28, r.pldm_version);
  for (const auto& [key, value] : versions) {
    TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::GetNUXXFwVersion key %d value %s", key, value.c_str());
  }
  return 0;
}

// ---- VPD ----

DvResult DvPhysicalAdapterImp::ReadVPDBlockValue(std::span<const std::uint8_t> image, const char* keyword,
                                                 std::string& value) {
  if (keyword == nullptr || std::strlen(keyword) != 2) return 1;
  if (!mbFwInfoLoaded) initFwInfo();
  if (image.empty()) return 1;
  if (FindVpdValue(image, keyword, value)) {
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::ReadVPDValue(%s) returning value %s", keyword, value.c_str());
    return 0;
  }
  TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::ReadVPDValue(%s) cannot find value", keyword);
  return 1;
}

DvResult DvPhysicalAdapterImp::GetVPDValue(const char* keyword, std::string& value) {
  if (keyword == nullptr || std::strlen(keyword) != 2) return 1;
  if (!mbFwInfoLoaded) initFwInfo();
  if (!mExtVPD.empty()) return ReadVPDBlockValue(mExtVPD, keyword, value);
  if (muNicType != kNicGigabit && muNicType != kNicTenGig) return 1;
  if (ReadVPDBlockValue(FamilyVpdImage(0), keyword, value) == 0) return 0;
  return ReadVPDBlockValue(FamilyVpdImage(1), keyword, value);
}

DvResult DvPhysicalAdapterImp::GetVPDCnt(DvVPDMap& vpd, std::uint32_t* count) {
  if (!mbFwInfoLoaded) {
    const DvResult loaded = initFwInfo();
    if (loaded != 0) return loaded;
  }
  if (muNicType == kNicCurrent) return GetNUXXVPDInfo(vpd, count);
  std::uint32_t counted = 0;
  auto walk = [&](std::span<const std::uint8_t> image) {
    WalkVpdImage(image, [&](const std::string& keyword, const std::string& value) {
      vpd.emplace(keyword, value);
      TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::GetVPDCnt(%s) value %s", keyword.c_str(), value.c_str());
      ++counted;
    });
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::GetVPDCnt count value %d", static_cast<int>(counted));
  };
  if (!mExtVPD.empty()) {
    if (IsVpdImage(mExtVPD)) walk(mExtVPD);
    *count = counted;
    return 0;
  }
  if (muNicType != kNicGigabit && muNicType != kNicTenGig) return kDvHostNotFound;
  TraceLevel(kTraceDetail, "VYK_GetVPD: muNicType:  %d.\n", static_cast<int>(muNicType));
  if (IsVpdImage(FamilyVpdImage(1))) walk(FamilyVpdImage(1));
  if (IsVpdImage(FamilyVpdImage(0))) walk(FamilyVpdImage(0));
  *count = counted;
  return 0;
}

DvResult DvPhysicalAdapterImp::GetNUXXVPDInfo(DvVPDMap& vpd, std::uint32_t* count) const {
  const NUXX_FW_INFO_EX& r = m_fw_info_NUXX.Get();
  if (r.version == 0) return 1;
  const NUXX_VPD_INFO& block = r.vpd;
  vpd.emplace("ProductName", block.product_name_len != 0 ? FieldString(block.product_name) : "NONE");
  if (block.no_tags == 0 || block.no_tags > kNuxxVpdTags) {
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::GetNUXXVPDInfo no_tags %u", block.no_tags);
    *count = static_cast<std::uint32_t>(vpd.size());
    return 0;
  }
  for (std::uint32_t i = 0; i < block.no_tags; ++i) {
    const NUXX_VPD_TAG& tag = block.vpd_tags[i];
    const std::string name = FieldString(tag.tag_name);
    const std::size_t length = std::min<std::size_t>(tag.tag_len, kVpdTagDataSize);
    std::string value;
    if (name.find("YB") != std::string::npos) {
      value = VpdHexBytes({tag.tag_data, length});
    } else {
      const auto* data = reinterpret_cast<const char*>(tag.tag_data);
      value.assign(data, strnlen(data, kVpdTagDataSize));
    }
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::GetNUXXVPDInfo(%s) value %s", name.c_str(), value.c_str());
    vpd.emplace(name, value);
  }
  *count = static_cast<std::uint32_t>(vpd.size());
  return 0;
}

// ---- Backup MAC address ----

void DvPhysicalAdapterImp::TakeFirstFunctionMac() {
  DvObjPtr port;
  DvObjPtr function;
  DvFunctionInfo info;
  if (GetPhyPort(std::uint16_t{0}, port) != kDvOk) return;
  if (port.As<DvPhysicalPort>()->GetFunction(std::uint16_t{0}, function) != kDvOk) return;
  if (function.As<DvFunction>()->GetFunctionInfo(info) != kDvOk) return;
  if (muNicType == kNicTenGig) {
    TraceLevel(kTraceDebug, "DvPhysicalAdapterImp::GetBackupMACAddress() Tzra PermanentMacAddress =  %s",
               info.sPermanentMac.c_str());
  }
  m_strBackupMACAddress = info.sPermanentMac;
}

const char* DvPhysicalAdapterImp::GetBackupMACAddress() {
  if (!mbFwInfoLoaded) initFwInfo();
  if (muNicType == kNicGigabit || muNicType == kNicTenGig) {
    const std::uint8_t* mac = muNicType == kNicGigabit ? mKwadFwInfo.Get().backup_mac : mTzraFwInfo.Get().backup_mac;
    if (!IsUnsetMac(mac)) {
      m_strBackupMACAddress = MacText(mac);
    } else {
      TakeFirstFunctionMac();
    }
    TraceLevel(kTraceDebug, muNicType == kNicGigabit ? "DvPhysicalAdapterImp::GetBackupMACAddress() Kwad BackupMACAddress =  %s"
                                           : "DvPhysicalAdapterImp::GetBackupMACAddress() Tzra BackupMACAddress =  %s",
               m_strBackupMACAddress.c_str());
  }
  return m_strBackupMACAddress.c_str();
}

// ---- Vantix and the Ulm OEM ----

std::string DvPhysicalAdapterImp::GetNextToken(const std::string& text, const char* delimiters, int& position) {
  if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return {};
  const std::size_t start = text.find_first_not_of(delimiters, static_cast<std::size_t>(position));
  if (start == std::string::npos) {
    position = static_cast<int>(text.size()) + 1;
    return {};
  }
  const std::size_t end = std::min(text.find_first_of(delimiters, start), text.size());
  position = static_cast<int>(end + 1);
  return text.substr(start, end - start);
}

bool DvPhysicalAdapterImp::IsVantixVersion(const std::string& version) {
  std::string text = version;
  DvUtility::Trim(text);
  TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::IsVantixSupported strVersion %s", text.c_str());
  static const char* const kLabels[] = {"major", "medium", "minor", "patch"};
  std::uint32_t numbers[4] = {};
  int position = 0;
  for (int i = 0; i < 4; ++i) {
    std::string token = GetNextToken(text, ".", position);
    DvUtility::Trim(token);
    if (token.size() > 63) token.resize(63);
    if (i == 0 && token.empty()) return false;
    if (token.empty()) break;
    TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::IsVantixSupported strToken %s", token.c_str());
    numbers[i] = static_cast<std::uint32_t>(std::strtol(token.c_str(), nullptr, 10));
    TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::IsVantixSupported %s version number %d", kLabels[i],
               static_cast<int>(numbers[i]));
  }
  const auto [major, medium, minor, patch] = numbers;
  if (major != 8) return major > 8;
  if (medium != 20) return medium > 20;
  if (minor != 2) return minor > 2;
  return patch != 0;
}

// Once the firmware information is loaded (it is never loaded again) the answer cannot change: it
// is kept, and worked out again only while the information lines it writes are traced (each of a
// list's ports asks it).
std::uint32_t DvPhysicalAdapterImp::IsVantixSupported() {
  if (muNicType != kNicCurrent) return 0;
  if (mVantixKept != kVantixUnknown && (GetTraceMask() & kTraceInformation) == 0) return mVantixKept;
  const std::uint32_t answer = WorkOutVantix();
  if (mbFwInfoLoaded) mVantixKept = static_cast<std::uint8_t>(answer);
  return answer;
}

std::uint32_t DvPhysicalAdapterImp::WorkOutVantix() {
  if (m_strMFWVersion.empty()) {
    DvFwVersionMap scratch;
    GetFwVersion(scratch);
    if (m_strMFWVersion.empty()) return 0;
  }
  TraceLevel(kTraceInformation, "DvPhysicalAdapterImp::IsVantixSupported m_strMFWVersion %s", m_strMFWVersion.c_str());
  return IsVantixVersion(m_strMFWVersion) ? 1 : 0;
}

std::uint32_t DvPhysicalAdapterImp::IsUlmAdapter() {
  std::string model;
  if (GetVPDValue("MN", model) == 0) {
    char id[8];
    std::snprintf(id, sizeof id, "0x%04x", product::kUlmSubsystemVendorId);
    std::string lower = model;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find(id) != std::string::npos || model.rfind("Ulm", 0) == 0) return 1;
  }
  const DvPhyAdapterInfo& a = mPhyAdapterInfo;
  if (a.subsystem_vendor_id == product::kUlmSubsystemVendorId) return 1;
  for (const product::BoardIds& row : product::UlmBoardTable) {
    if (row.vendor_id == a.vendor_id && row.device_id == a.device_id &&
        row.subsystem_vendor_id == a.subsystem_vendor_id && row.subsystem_id == a.subsystem_id) {
      return 1;
    }
  }
  return 0;
}

// ---- Port mode ----

int DvPhysicalAdapterImp::SetPortModeByName(const char* name, const char* value) {
  if (name == nullptr || value == nullptr || std::strcmp(name, "PortMode") != 0) return 0;
  const auto mode = static_cast<std::uint32_t>(std::strtol(value, nullptr, 10));
  return Tool().SetNvmCfgOptionByNumber(true, kPortModeOption, mode) ? 1 : 0;
}

}  // namespace skelder::objects
