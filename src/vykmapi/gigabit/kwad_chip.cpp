#include <cstdio>
#include <cstring>

#include "platform/product_data.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/perm_mac.h"
#include "vykmapi/core/private_cmd.h"

namespace {

constexpr std::uint32_t kShareMemSignatureReg = 0x160000;
constexpr std::uint32_t kShareMemBaseReg = 0x160004;
constexpr std::uint32_t kShareMemSignature = 0x5353;
constexpr std::uint32_t kShareMemDefaultBase = 0x167C00;
constexpr std::uint32_t kShareMemFlagsWord = 0x1C8;
constexpr std::uint32_t kPciStatusReg = 0x40C;

constexpr std::uint32_t kFlagKwafStep = 1u << 30;
constexpr std::uint32_t kFlagBit13 = 1u << 13;
constexpr std::uint32_t kFlagsShareMem = 7u << 6;

constexpr std::uint32_t kMacReadSize = 0x200;

std::uint32_t ChipNumber(const AdapterRecord* rec) { return rec->chip_rev_id >> 16; }

// supported_flag bits 30 (a Kwaf chip of stepping 8) and 13 (register 0x40C bit 30 clear).
std::uint32_t CapabilityBits(AdapterRecord* rec, const char* routine) {
  const std::uint32_t kwaf_step = (skelder::product::kKwafDeviceId << 16) | 8;
  rec->supported_flag = (rec->supported_flag & ~kFlagKwafStep) |
                        ((rec->chip_rev_id & 0xFFFF000E) == kwaf_step ? kFlagKwafStep : 0);
  std::uint32_t value = 0;
  if (ReadPelrReg(rec, kPciStatusReg, &value) == 0) {
    MapiDebugPrint(kLogError, "%s() ReadPelrReg() failed(%u)\r\n", routine, VYKMAPI_READ_REGISTER_FAILED);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  rec->supported_flag = (rec->supported_flag & ~kFlagBit13) | ((value & (1u << 30)) == 0 ? kFlagBit13 : 0);
  return VYKMAPI_OK;
}

void MacText(char* out, std::size_t size, const std::uint8_t* mac) {
  std::snprintf(out, size, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

}  // namespace

std::uint32_t GetKwadShareMemBaseAddr(AdapterRecord* rec, std::uint32_t* base) {
  std::uint32_t signature = 0;
  if (ReadPelrReg(rec, kShareMemSignatureReg, &signature) == 0) {
    MapiDebugPrint(kLogError, "GetKwadShareMemBaseAddr: ReadPelrReg() failed\r\n");
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  if ((signature >> 16) != kShareMemSignature) {
    *base = kShareMemDefaultBase;
    return VYKMAPI_OK;
  }
  if (ReadPelrReg(rec, kShareMemBaseReg + 4 * rec->function_id, base) == 0) {
    MapiDebugPrint(kLogError, "GetKwadShareMemBaseAddr: ReadPelrReg() failed\r\n");
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  return VYKMAPI_OK;
}

std::uint32_t ReadKwadVbdDrvInfo(AdapterRecord* rec) {
  if (ChipNumber(rec) == skelder::product::kKwaeDeviceId) {
    rec->pcie_link_width = 5;  // x4
    rec->pcie_link_speed = 25;  // 2.5 GT/s
  } else {
    rec->pcie_link_width = 0;
    rec->pcie_link_speed = 0;
  }
  IdentifyKwadPort(rec);
  if (std::uint32_t s = CapabilityBits(rec, "ReadKwadVbdDrvInfo")) return s;
  std::uint32_t base = 0;
  if (std::uint32_t s = GetKwadShareMemBaseAddr(rec, &base)) {
    MapiDebugPrint(kLogError, "ReadKwadVbdDrvInfo() GetKwadShareMemBaseAddr() failed(%u)\r\n", s);
    return VYKMAPI_OK;
  }
  std::uint32_t word = 0;
  if (ReadPelrReg(rec, base + kShareMemFlagsWord, &word) == 0) {
    MapiDebugPrint(kLogError, "ReadKwadVbdDrvInfo() ReadPelrReg() failed(%u)\r\n", VYKMAPI_READ_REGISTER_FAILED);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  rec->supported_flag = (rec->supported_flag & ~kFlagsShareMem) | (((word >> 13) & 7) << 6);
  return VYKMAPI_OK;
}

std::uint32_t VaxaGetPLORNicInfo(void*, AdapterRecord* rec) {
  if (std::uint32_t s = CapabilityBits(rec, "VaxaGetPLORNicInfo")) return s;
  IdentifyKwadPort(rec);
  return VYKMAPI_OK;
}

std::uint32_t GetPwf2PermMacAddr(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicGigabit) {
    MapiDebugPrint(kLogError, "GetPwf2PermMacAddr() return VYKMAPI_NOT_SUPPORTED_NIC");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  GetIfconfigInfo(rec->service_name, &rec->info.driver_loaded);
  if (rec->info.driver_loaded == 0) return VYKMAPI_OK;
  std::uint8_t nvram[kMacReadSize];
  std::uint32_t read = VYKMAPI_OK;
  {
    KeptDeviceReads kept(rec, KeptBlock::kNvramHead, 0);
    read = BKwadReadEeprom(rec, 0, nvram, sizeof nvram);
  }
  if (std::uint32_t s = read) {
    MapiDebugPrint(kLogError, "GetPwf2PermMacAddr() EthtoolGetEeprom() return %u, offset %u\r\n", s, 0u);
    return s;
  }
  if (std::memcmp(nvram, kwad::kMagic, sizeof kwad::kMagic) != 0) {
    MapiDebugPrint(kLogError, "GetPwf2PermMacAddr() invalid EEPROM magic value\r\n");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  const int port = rec->function_no == 1 ? 1 : 0;
  std::memcpy(rec->iscsi_mac_addr, nvram + kwad::kIscsiMac[port], sizeof rec->iscsi_mac_addr);
  if (EthtoolGetPermAddr(rec) != VYKMAPI_OK) {
    MacText(rec->info.permanent_mac_addr, sizeof rec->info.permanent_mac_addr, nvram + kwad::kPortMac[port] + 2);
  }
  return VYKMAPI_OK;
}
